# What the Windows cross build takes from the build machine instead of find_package: GoogleTest
# compiled from Debian's source package, and the header-only JSON library. Neither exists in the
# mingw sysroot, and the build machine's /usr/include must never reach the Windows compiler.
set(VELMOR_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian: googletest)")
set(VELMOR_JSON_INCLUDE /usr/include CACHE PATH "Folder holding nlohmann/json.hpp")

if(NOT EXISTS ${VELMOR_GOOGLETEST_SOURCE}/googletest/src/gtest-all.cc)
  message(FATAL_ERROR "GoogleTest sources not found in ${VELMOR_GOOGLETEST_SOURCE}: install googletest")
endif()

# Only the libraries the tests link, without GoogleTest's own build rules and their flags.
function(velmor_googletest_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} SYSTEM
    PUBLIC ${VELMOR_GOOGLETEST_SOURCE}/googletest/include ${VELMOR_GOOGLETEST_SOURCE}/googlemock/include
    PRIVATE ${VELMOR_GOOGLETEST_SOURCE}/googletest ${VELMOR_GOOGLETEST_SOURCE}/googlemock)
  target_compile_options(${name} PRIVATE -w)
endfunction()
velmor_googletest_library(velmor_gtest ${VELMOR_GOOGLETEST_SOURCE}/googletest/src/gtest-all.cc)
velmor_googletest_library(velmor_gtest_main ${VELMOR_GOOGLETEST_SOURCE}/googletest/src/gtest_main.cc)
velmor_googletest_library(velmor_gmock ${VELMOR_GOOGLETEST_SOURCE}/googlemock/src/gmock-all.cc)
target_link_libraries(velmor_gtest_main PUBLIC velmor_gtest)
target_link_libraries(velmor_gmock PUBLIC velmor_gtest)
add_library(GTest::gtest ALIAS velmor_gtest)
add_library(GTest::gtest_main ALIAS velmor_gtest_main)
add_library(GTest::gmock ALIAS velmor_gmock)

# The JSON headers through a folder of their own, so that only nlohmann/ is visible.
set(json_include ${CMAKE_BINARY_DIR}/velmor-json-include)
file(MAKE_DIRECTORY ${json_include})
file(CREATE_LINK ${VELMOR_JSON_INCLUDE}/nlohmann ${json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${json_include}
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${json_include})
# find_package(nlohmann_json) then only checks the version: its config keeps an existing target.
find_path(VELMOR_JSON_CONFIG_DIR nlohmann_jsonConfig.cmake
  PATHS /usr/share/cmake/nlohmann_json /usr/lib/cmake/nlohmann_json NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH)
set(nlohmann_json_DIR ${VELMOR_JSON_CONFIG_DIR} CACHE PATH "" FORCE)

# All executables in one folder: the tests start the tool and their helpers from beside them.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# Tests run as one CTest entry per executable: each start under Wine costs about half a second,
# too much for one per test case.
function(velmor_gtest_tests target)
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES TIMEOUT 300)
endfunction()
