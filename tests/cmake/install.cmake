# The installation: cmake --install into a temporary prefix holds the programs, manual pages,
# desktop entry, icon and demo, and the installed launcher plays the installed demo.
add_test(NAME install COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${PROJECT_BINARY_DIR}
                              $<BOOL:${HOLTRA_DEMO}>)
set_tests_properties(install PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180 RESOURCE_LOCK xvfb)
