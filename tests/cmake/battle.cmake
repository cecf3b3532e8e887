# The battle: its arithmetic and rules on a hand-built battle, in both rule sets.
holtra_test(test_battle_rules test_battle_rules.cpp gameflow.cpp)
holtra_test(test_battle_rules_classic test_battle_rules.cpp gameflow.cpp VARIANT classic)
add_dependencies(test_battle_rules demo-data)
add_dependencies(test_battle_rules_classic demo-data)
holtra_test(test_battle_actions test_battle_actions.cpp gameflow.cpp)
holtra_test(test_battle_actions_classic test_battle_actions.cpp gameflow.cpp VARIANT classic)
add_dependencies(test_battle_actions demo-data)
add_dependencies(test_battle_actions_classic demo-data)
