# The Windows build, included by the top-level CMakeLists.txt: the door and
# vantrell-config as static Win64 console programs, the tests that run on
# Windows (under wine when cross-built), and a zip of the programs, the README
# and the example board.

foreach(program vantrell vantrell-config)
  target_link_options(${program} PRIVATE -static)
endforeach()

if(BUILD_TESTING)
  include(GoogleTest)
  add_executable(vantrell_windows_tests
    tests/test_support_windows.cc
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
    tools/config/cp437_text_test.cc
  )
  # mingw has no resource limits; tests/windows gives test_support.h the type
  # its POSIX-only declarations name.
  target_include_directories(vantrell_windows_tests PRIVATE tests tests/windows tools/config)
  target_link_libraries(vantrell_windows_tests PRIVATE vantrell_config_lib GTest::gtest
                                                      GTest::gtest_main)
  target_link_options(vantrell_windows_tests PRIVATE -static)
  target_compile_definitions(vantrell_windows_tests PRIVATE
    VANTRELL_EXAMPLE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/example")
  gtest_discover_tests(vantrell_windows_tests DISCOVERY_TIMEOUT 60)

  # Whole runs of vantrell.exe, its files compared byte for byte.
  add_executable(vantrell_windows_door_tests
    tests/test_support_windows.cc
    tests/e2e/windows_door_test.cc
    tests/e2e/host_run_test.cc
    tests/e2e/display_codes_run_test.cc
  )
  target_include_directories(vantrell_windows_door_tests PRIVATE tests tests/windows)
  target_link_libraries(vantrell_windows_door_tests PRIVATE vantrell_core GTest::gtest
                                                           GTest::gtest_main)
  target_link_options(vantrell_windows_door_tests PRIVATE -static)
  target_compile_definitions(vantrell_windows_door_tests PRIVATE
    VANTRELL_BINARY="$<TARGET_FILE:vantrell>"
    VANTRELL_EXAMPLE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/example"
    VANTRELL_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
  add_dependencies(vantrell_windows_door_tests vantrell)
  gtest_discover_tests(vantrell_windows_door_tests DISCOVERY_TIMEOUT 60)

  # vantrell-config's tests but for config_tool_test.cc, which states what the
  # tool does with POSIX links and permissions.
  add_executable(vantrell_windows_config_tests
    tests/test_support_windows.cc
    tools/config/board_text_test.cc
    tools/config/config_writer_test.cc
    tools/config/config_reader_test.cc
    tools/config/check_options_test.cc
  )
  target_include_directories(vantrell_windows_config_tests PRIVATE tests tests/windows)
  target_link_libraries(vantrell_windows_config_tests PRIVATE vantrell_config_lib GTest::gtest
                                                             GTest::gtest_main)
  target_link_options(vantrell_windows_config_tests PRIVATE -static)
  target_compile_definitions(vantrell_windows_config_tests PRIVATE
    VANTRELL_BINARY="$<TARGET_FILE:vantrell>"
    VANTRELL_CONFIG_BINARY="$<TARGET_FILE:vantrell-config>"
    VANTRELL_EXAMPLE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/example"
    VANTRELL_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
  add_dependencies(vantrell_windows_config_tests vantrell vantrell-config)
  gtest_discover_tests(vantrell_windows_config_tests DISCOVERY_TIMEOUT 60)
endif()

install(TARGETS vantrell vantrell-config RUNTIME DESTINATION .)
install(FILES README.md DESTINATION .)
install(FILES example/SFDOORS.DAT example/vantrell.cfg DESTINATION example)
install(DIRECTORY DESTINATION example/display)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME vantrell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
