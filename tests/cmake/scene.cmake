# The explored scene: composition, obstacles, gestures and walking rules.
holtra_test(test_scene test_scene.cpp LIBS holtra_testutil holtra_kit)
holtra_test(test_scene_tool test_scene_tool.cpp LIBS holtra_testutil holtra_kit)
add_dependencies(test_scene_tool holtra-data)
holtra_test_uses_demo(test_scene_tool)
holtra_test(test_play test_play.cpp gameflow.cpp LIBS holtra_testutil holtra_kit)
holtra_test_uses_demo(test_play)
holtra_test(test_game test_game.cpp gameflow.cpp LIBS holtra_testutil holtra_kit)
holtra_test_uses_demo(test_game)
