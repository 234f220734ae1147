# Helpers that keep the per-folder CMakeLists.txt files short.

# orv_add_library(NAME SOURCES ... [LIBS ...]): one static library per src/ folder.
function(orv_add_library name)
    cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${arg_SOURCES})
    target_link_libraries(${name} PUBLIC orv_options ${arg_LIBS})
endfunction()

# orv_add_test(NAME SOURCES ... LIBS ... LABEL unit|integration|gui|windows [GUI] [TIMEOUT s])
# GUI tests get a main that starts the toolkit with a display; the others a console main. Windows tests are
# cross-built programs with GoogleTest's own main, run under Wine in the prefix of the wine_prefix fixture.
function(orv_add_test name)
    cmake_parse_arguments(arg "GUI" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT arg_LABEL MATCHES "^(unit|integration|gui|windows)$")
        message(FATAL_ERROR "orv_add_test(${name}): LABEL must be unit, integration, gui or windows")
    endif()
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    if(arg_LABEL STREQUAL "windows")
        orv_add_windows_test(${name} ${arg_TIMEOUT} SOURCES ${arg_SOURCES} LIBS ${arg_LIBS})
        return()
    endif()
    add_executable(${name} ${arg_SOURCES})
    if(arg_GUI OR arg_LABEL STREQUAL "gui")
        target_link_libraries(${name} PRIVATE orv_test_gui_main)
    else()
        target_link_libraries(${name} PRIVATE orv_test_main)
    endif()
    target_link_libraries(${name} PRIVATE ${arg_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS ${arg_LABEL} TIMEOUT ${arg_TIMEOUT} ENVIRONMENT
        "ORV_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp;TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/tsan.supp")
endfunction()

# A test program of the Windows cross build: GoogleTest's main, static, run through the Wine wrapper (the
# cross-compiling emulator) in the one prefix that the wine_prefix fixture prepares; one test at a time.
function(orv_add_windows_test name timeout)
    cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE orv_options GTest::gtest_main ${arg_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS windows TIMEOUT ${timeout} FIXTURES_REQUIRED wine_prefix
        RESOURCE_LOCK wine_prefix ENVIRONMENT "ORV_WINE_PREFIX=${ORV_WINE_PREFIX}")
endfunction()

# orv_add_bench(NAME SOURCES ... LIBS ...): a Google Benchmark program under bench/.
function(orv_add_bench name)
    cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE orv_options benchmark::benchmark ${arg_LIBS})
endfunction()

# orv_add_fuzz(NAME SOURCES ... LIBS ...): a libFuzzer target, built only with ORV_FUZZ.
function(orv_add_fuzz name)
    if(NOT ORV_FUZZ)
        return()
    endif()
    cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE orv_options ${arg_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# orv_compose_icon(OUTPUT): the program's icon in nine sizes as one .ico (icotool of icoutils), 256 kept as PNG,
# the others 32-bit bitmaps. The extension's icon group 101 and the panel program's ID_PANEL_ICON are made of it.
function(orv_compose_icon output)
    find_program(ORV_ICOTOOL icotool REQUIRED)
    set(sizes 16 24 32 48 64 72 96 128)
    list(TRANSFORM sizes REPLACE "(.+)" "${PROJECT_SOURCE_DIR}/resources/icon_\\1.png" OUTPUT_VARIABLE bitmaps)
    set(png ${PROJECT_SOURCE_DIR}/resources/icon_256.png)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${ORV_ICOTOOL} -c -o ${output} -r ${png} ${bitmaps}
        DEPENDS ${png} ${bitmaps}
        COMMENT "Composing ${output}"
        VERBATIM)
endfunction()
