# The game menus, in a time-charging and in the classic build (its system menu has no battle speed).
holtra_test(test_uigame ${PROJECT_SOURCE_DIR}/tests/test_uigame.cpp ${PROJECT_SOURCE_DIR}/tests/gameflow.cpp
    LIBS holtra_testutil)
holtra_test(test_uigame_classic ${PROJECT_SOURCE_DIR}/tests/test_uigame.cpp ${PROJECT_SOURCE_DIR}/tests/gameflow.cpp
    VARIANT classic LIBS holtra_testutil)
holtra_test_uses_demo(test_uigame test_uigame_classic)
