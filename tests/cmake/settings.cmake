# The players' settings: the reader, bound keys, fast-forward, the OPL cores, the scale modes.
holtra_test(test_settings test_settings.cpp ${PROJECT_SOURCE_DIR}/tests/gameflow.cpp LIBS holtra_testutil holtra_kit)
holtra_test_uses_demo(test_settings SOME)
holtra_test(test_scale test_scale.cpp LIBS holtra_testutil holtra_kit)
holtra_test(test_scale_stretch test_scale.cpp VARIANT stretch LIBS holtra_testutil holtra_kit)
