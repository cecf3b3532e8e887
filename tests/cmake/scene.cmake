# The explored scene: composition, obstacles, gestures and walking rules.
holtra_test(test_scene test_scene.cpp LIBS holtra_testutil holtra_kit)
