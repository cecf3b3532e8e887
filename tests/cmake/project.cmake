# Data sets as projects (holtra-data unpack and build) and the single-chunk commands under them.
holtra_test(test_project test_project.cpp LIBS holtra_testutil holtra_kit)
add_dependencies(test_project holtra-data holtra-scenario)
holtra_test_uses_demo(test_project)
