# Engine sources are registered by the module folders and assembled into three static
# variants. Sources that read a build option (battle rule set, scaling) go under VARIANT
# and are compiled once per variant; everything else is compiled once and shared.
# Variant options are plain 0/1 macros read with #if, so -Wundef flags a shared source
# that reads one by mistake.

set(HOLTRA_VARIANTS zoom stretch classic)
set(HOLTRA_VARIANT_zoom_DEFS HOLTRA_CLASSIC_BATTLE=0 HOLTRA_SMOOTH_ZOOM=1)
set(HOLTRA_VARIANT_stretch_DEFS HOLTRA_CLASSIC_BATTLE=0 HOLTRA_SMOOTH_ZOOM=0)
set(HOLTRA_VARIANT_classic_DEFS HOLTRA_CLASSIC_BATTLE=1 HOLTRA_SMOOTH_ZOOM=0)

# DEPENDS names targets that must run before the engine compiles (generated sources).
function(holtra_engine_sources)
    cmake_parse_arguments(ARG "" "" "COMMON;VARIANT;DEPENDS" ${ARGN})
    set_property(GLOBAL APPEND PROPERTY HOLTRA_ENGINE_DEPENDS ${ARG_DEPENDS})
    foreach(kind COMMON VARIANT)
        foreach(src IN LISTS ARG_${kind})
            get_filename_component(abs ${src} ABSOLUTE)
            set_property(GLOBAL APPEND PROPERTY HOLTRA_${kind}_SOURCES ${abs})
        endforeach()
    endforeach()
endfunction()

# The data formats' readers: compiled once into holtra_format, which the engine variants and the
# toolkit library both link. These sources include no engine-only header.
function(holtra_format_sources)
    foreach(src IN LISTS ARGN)
        get_filename_component(abs ${src} ABSOLUTE)
        set_property(GLOBAL APPEND PROPERTY HOLTRA_FORMAT_SOURCES ${abs})
    endforeach()
endfunction()

function(holtra_assemble_format)
    get_property(sources GLOBAL PROPERTY HOLTRA_FORMAT_SOURCES)
    add_library(holtra_format STATIC ${sources})
    target_include_directories(holtra_format PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(holtra_format PUBLIC PkgConfig::SDL)
endfunction()

function(holtra_assemble_engine)
    get_property(common GLOBAL PROPERTY HOLTRA_COMMON_SOURCES)
    get_property(variant GLOBAL PROPERTY HOLTRA_VARIANT_SOURCES)
    add_library(holtra_engine_common OBJECT ${common})
    get_property(deps GLOBAL PROPERTY HOLTRA_ENGINE_DEPENDS)
    if(deps)
        add_dependencies(holtra_engine_common ${deps})
    endif()
    target_include_directories(holtra_engine_common PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(holtra_engine_common PUBLIC holtra_format PkgConfig::SDL PkgConfig::FLUIDSYNTH PkgConfig::ADPLUG PkgConfig::INIH)
    foreach(v IN LISTS HOLTRA_VARIANTS)
        add_library(holtra_engine_${v} STATIC ${variant} $<TARGET_OBJECTS:holtra_engine_common>)
        target_compile_definitions(holtra_engine_${v} PUBLIC ${HOLTRA_VARIANT_${v}_DEFS})
        target_include_directories(holtra_engine_${v} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(holtra_engine_${v} PUBLIC holtra_format PkgConfig::SDL PkgConfig::FLUIDSYNTH PkgConfig::ADPLUG PkgConfig::INIH)
        if(v STREQUAL "zoom")
            target_link_libraries(holtra_engine_${v} PUBLIC holtra_format PkgConfig::SDLGFX)
        endif()
    endforeach()
endfunction()

# holtra_test(NAME src... [VARIANT v] [LIBS l...]): a GoogleTest executable against one variant.
function(holtra_test name)
    cmake_parse_arguments(ARG "" "VARIANT" "LIBS" ${ARGN})
    if(NOT ARG_VARIANT)
        set(ARG_VARIANT zoom)
    endif()
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS} ${PROJECT_SOURCE_DIR}/tests/test_main.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} holtra_engine_${ARG_VARIANT} GTest::gtest)
    target_compile_definitions(${name} PRIVATE HOLTRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        HOLTRA_BINARY_DIR="${PROJECT_BINARY_DIR}" HOLTRA_DEMO_BUILT=$<BOOL:${HOLTRA_DEMO}>)
    # tests/test_main.cpp chooses the headless SDL drivers (and the sanitizer's unwinder).
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# holtra_test_uses_demo(NAME... [SOME]): the test programs read the demo data set, so it is built
# first. In a build without it (HOLTRA_DEMO=OFF) every test of such a program is skipped, or with
# SOME only those that call TEST_SKIP_WITHOUT_DEMO().
function(holtra_test_uses_demo)
    cmake_parse_arguments(ARG "SOME" "" "" ${ARGN})
    foreach(name IN LISTS ARG_UNPARSED_ARGUMENTS)
        if(TARGET demo-data)
            add_dependencies(${name} demo-data)
        elseif(NOT ARG_SOME)
            target_compile_definitions(${name} PRIVATE HOLTRA_TEST_WITHOUT_DEMO)
        endif()
    endforeach()
endfunction()

# holtra_fuzz(NAME src... [RUNS n] [LIBS l...]): a libFuzzer target. CTest runs it briefly and
# repeatably (fuzz/short-run: n inputs from the seeds in fuzz/corpus/NAME with a fixed seed, new
# corpus in a scratch folder removed afterwards); scripts/fuzz runs a longer campaign.
function(holtra_fuzz name)
    cmake_parse_arguments(ARG "" "RUNS" "LIBS" ${ARGN})
    if(NOT DEFINED ARG_RUNS)
        set(ARG_RUNS 5000)
    endif()
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} holtra_engine_stretch)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_test(NAME fuzz.${name}
        COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
            ${PROJECT_SOURCE_DIR}/fuzz/short-run $<TARGET_FILE:${name}> ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name}
            ${CMAKE_CURRENT_BINARY_DIR}/${name}-scratch ${ARG_RUNS})
endfunction()

# holtra_bench(NAME src... [LIBS l...]): a Google Benchmark program (not run by the tests).
function(holtra_bench name)
    cmake_parse_arguments(ARG "" "VARIANT" "LIBS" ${ARGN})
    if(NOT ARG_VARIANT)
        set(ARG_VARIANT zoom)
    endif()
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} holtra_engine_${ARG_VARIANT} benchmark::benchmark)
endfunction()
