# The item, magic, status and shop menus on the demo data set.
holtra_test(test_menus ${PROJECT_SOURCE_DIR}/tests/test_menus.cpp ${PROJECT_SOURCE_DIR}/tests/gameflow.cpp
    LIBS holtra_testutil)
holtra_test_uses_demo(test_menus)
