# The script engine and its instructions, on the demo data set.
holtra_test(test_script test_script.cpp test_script_ops.cpp gameflow.cpp LIBS holtra_testutil holtra_kit)
holtra_test_uses_demo(test_script)
holtra_test(test_script_tool test_script_tool.cpp LIBS holtra_testutil holtra_kit)
add_dependencies(test_script_tool holtra-data)
holtra_test_uses_demo(test_script_tool)
