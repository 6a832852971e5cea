# The Windows build, included by the top-level CMakeLists.txt: the door and
# vantrell-config as static Win64 console programs, the tests that run on
# Windows (under wine when cross-built), and a zip of the programs, the README,
# docs/ and the example board.

# vtrsetup: the preview's screen is drawn by the console itself (its virtual
# terminal processing) where libvterm draws it on POSIX systems.
add_library(vantrell_setup_lib STATIC
  tools/screen/screen.cc
  tools/screen/screen_windows.cc
  tools/preview/host_values_file.cc
  tools/setup/board_file.cc
  tools/setup/setup_screen.cc
)
target_include_directories(vantrell_setup_lib PUBLIC tools tools/screen tools/preview tools/setup)
target_link_libraries(vantrell_setup_lib PUBLIC vantrell_config_lib)
add_executable(vtrsetup tools/setup/main.cc tools/setup/terminal_windows.cc)
target_link_libraries(vtrsetup PRIVATE vantrell_setup_lib)
target_compile_definitions(vtrsetup PRIVATE VANTRELL_VERSION="${PROJECT_VERSION}")

foreach(program vantrell vantrell-config vtrsetup)
  target_link_options(${program} PRIVATE -static)
endforeach()

# A test program of `sources` run on Windows (under wine when cross-built),
# with the programs and folders the tests name. mingw has no resource limits;
# tests/windows gives test_support.h the type its POSIX-only declarations name.
function(vantrell_windows_test name)
  add_executable(${name} tests/test_support_windows.cc ${ARGN})
  target_include_directories(${name} PRIVATE tests tests/windows tools/config)
  target_link_libraries(${name} PRIVATE vantrell_config_lib GTest::gtest GTest::gtest_main)
  target_link_options(${name} PRIVATE -static)
  target_compile_definitions(${name} PRIVATE
    VANTRELL_VERSION="${PROJECT_VERSION}"
    VANTRELL_BINARY="$<TARGET_FILE:vantrell>"
    VANTRELL_CONFIG_BINARY="$<TARGET_FILE:vantrell-config>"
    VANTRELL_EXAMPLE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/example"
    VANTRELL_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
  add_dependencies(${name} vantrell vantrell-config)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

if(BUILD_TESTING)
  include(GoogleTest)
  # The stages and the platform layer.
  vantrell_windows_test(vantrell_windows_tests
    src/platform/files_windows_test.cc
    src/display/output_name_windows_test.cc
    src/input/door_info_test.cc
    src/input/door_info_windows_test.cc
    src/input/config_test.cc
    src/summary/numeric_value_test.cc
    src/summary/caller_summary_test.cc
    src/display/display_test.cc
    src/display/display_codes_test.cc
    src/run/options_test.cc
    src/platform/console_device_windows_test.cc
    tools/config/cp437_text_test.cc
  )
  # Whole runs of vantrell.exe, its files compared byte for byte.
  vantrell_windows_test(vantrell_windows_door_tests
    tests/e2e/windows_door_test.cc
    tests/e2e/host_run_test.cc
    tests/e2e/display_codes_run_test.cc
  )
  # vantrell-config's tests but for config_tool_test.cc, which states what the
  # tool does with POSIX links and permissions.
  vantrell_windows_test(vantrell_windows_config_tests
    tools/config/board_text_test.cc
    tools/config/config_writer_test.cc
    tools/config/config_reader_test.cc
    tools/config/check_options_test.cc
  )
endif()

install(TARGETS vantrell vantrell-config vtrsetup RUNTIME DESTINATION .)
# The description every door archive carries at its top: 10 lines of at most
# 45 characters, CR LF.
configure_file(packaging/FILE_ID.DIZ.in ${PROJECT_BINARY_DIR}/FILE_ID.DIZ @ONLY NEWLINE_STYLE CRLF)
# The zip's readable text has CR LF line ends, as Windows boards expect of a
# text file; the example's SFDOORS.DAT and vantrell.cfg are the door's input
# and go as their bytes are.
set(vantrell_zip_texts README.md CHANGELOG.md LICENSE example/BOARD.txt)
file(GLOB vantrell_zip_docs RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
list(APPEND vantrell_zip_texts ${vantrell_zip_docs})
set(vantrell_zip_crlf_files)
foreach(text IN LISTS vantrell_zip_texts)
  set(crlf ${PROJECT_BINARY_DIR}/zip-text/${text})
  add_custom_command(OUTPUT ${crlf}
                     COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/${text} -DOUTPUT=${crlf}
                             -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
                     DEPENDS ${PROJECT_SOURCE_DIR}/${text} ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
                     VERBATIM)
  list(APPEND vantrell_zip_crlf_files ${crlf})
  get_filename_component(text_dir ${text} DIRECTORY)
  if(text_dir STREQUAL "")
    set(text_dir .)
  endif()
  install(FILES ${crlf} DESTINATION ${text_dir})
endforeach()
add_custom_target(vantrell_zip_texts ALL DEPENDS ${vantrell_zip_crlf_files})
install(FILES ${PROJECT_BINARY_DIR}/FILE_ID.DIZ DESTINATION .)
install(DIRECTORY docs/ DESTINATION docs FILES_MATCHING PATTERN "*.png")
install(FILES example/SFDOORS.DAT example/vantrell.cfg DESTINATION example)
install(DIRECTORY DESTINATION example/display)
install(FILES kits/synchronet/windows/install-xtrn.ini kits/synchronet/vantrell-show.js kits/synchronet/vantrell-show.src
        DESTINATION kits/synchronet)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME vantrell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)
# Unpacked into C:\sbbs\xtrn\vantrell\, the zip puts vantrell.exe right there.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
