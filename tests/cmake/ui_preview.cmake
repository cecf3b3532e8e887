# ui_preview OUT.png [DATA_DIR]: a picture of a menu box and a dialog for looking at the UI by
# eye; built with the tests, never run by them.
add_executable(ui_preview ${CMAKE_CURRENT_SOURCE_DIR}/ui_preview.cpp ${CMAKE_CURRENT_SOURCE_DIR}/gameflow.cpp)
target_link_libraries(ui_preview PRIVATE holtra_kit holtra_engine_zoom)
target_compile_definitions(ui_preview PRIVATE HOLTRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
if(TARGET demo-data)
    add_dependencies(ui_preview demo-data)
endif()
