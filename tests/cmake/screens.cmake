# The built-in screens on broken copies of the demo data set.
holtra_test(test_aviplay ${PROJECT_SOURCE_DIR}/tests/test_aviplay.cpp ${PROJECT_SOURCE_DIR}/tests/gameflow.cpp
    LIBS holtra_testutil holtra_kit)
holtra_test_uses_demo(test_aviplay)
