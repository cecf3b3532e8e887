# The battle's command menu in both rule sets, and the order of action of the turn-based rules.
holtra_test(test_battle_ui test_battle_ui.cpp gameflow.cpp)
holtra_test(test_battle_ui_classic test_battle_ui.cpp gameflow.cpp VARIANT classic)
holtra_test(test_battle_turns test_battle_turns.cpp gameflow.cpp VARIANT classic)
holtra_test(test_save_builds test_save_builds.cpp LIBS holtra_testutil)
add_dependencies(test_save_builds holtra-scenario holtra-scenario-classic)
holtra_test(test_battle_payout test_battle_payout.cpp gameflow.cpp)
holtra_test_uses_demo(test_battle_ui test_battle_ui_classic test_battle_turns test_save_builds test_battle_payout)
