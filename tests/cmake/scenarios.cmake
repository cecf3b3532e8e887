# Scenario files: one runner per build, one test per scenario file and build.
set(holtra_scenario_sources
    ${CMAKE_CURRENT_LIST_DIR}/../scenario/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../scenario/parse.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../scenario/state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../scenario/calls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../scenario/run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../gameflow.cpp)
file(GLOB holtra_scenarios CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/scenarios/*.txt)
foreach(v IN ITEMS zoom stretch classic)
    if(v STREQUAL "zoom")
        set(runner holtra-scenario)
    else()
        set(runner holtra-scenario-${v})
    endif()
    add_executable(${runner} ${holtra_scenario_sources})
    target_link_libraries(${runner} PRIVATE holtra_kit holtra_engine_${v} ${CMAKE_DL_LIBS})
    if(NOT HOLTRA_DEMO)
        continue()
    endif()
    add_dependencies(${runner} demo-data)
    foreach(file IN LISTS holtra_scenarios)
        get_filename_component(name ${file} NAME_WE)
        add_test(NAME scenario.${v}.${name}
            COMMAND ${runner} --data ${HOLTRA_DEMO_DIR} --golden ${PROJECT_SOURCE_DIR}/tests/golden
                --out ${PROJECT_BINARY_DIR}/scenario-out/${v} ${file})
        set_tests_properties(scenario.${v}.${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
    endforeach()
    # A scenario that starts from a slot another one saved ("slot N from NAME M") runs after it:
    # that one is a fixture of this one in the same build.
    foreach(file IN LISTS holtra_scenarios)
        get_filename_component(name ${file} NAME_WE)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
        file(STRINGS ${file} from_lines REGEX "^slot +[1-5] +from +")
        foreach(line IN LISTS from_lines)
            string(REGEX REPLACE "^slot +[1-5] +from +([A-Za-z0-9_-]+).*" "\\1" from "${line}")
            set_tests_properties(scenario.${v}.${from} PROPERTIES FIXTURES_SETUP scenario.${v}.${from})
            set_property(TEST scenario.${v}.${name} APPEND PROPERTY FIXTURES_REQUIRED scenario.${v}.${from})
        endforeach()
    endforeach()
endforeach()

holtra_test(test_scenario ${PROJECT_SOURCE_DIR}/tests/test_scenario.cpp
    ${PROJECT_SOURCE_DIR}/tests/scenario/parse.cpp ${PROJECT_SOURCE_DIR}/tests/scenario/state.cpp
    ${PROJECT_SOURCE_DIR}/tests/scenario/calls.cpp ${PROJECT_SOURCE_DIR}/tests/gameflow.cpp
    LIBS holtra_testutil holtra_kit)
add_dependencies(test_scenario holtra-scenario)
holtra_test_uses_demo(test_scenario)
