# Modules are object libraries made of every .cpp in their folders. Reflected types register
# themselves from static initialisers, so every object file of a module must reach the program
# (a component that only content names by text must still be there): object libraries give
# that, and halflight_link hands a target every module its modules depend on.

set_property(GLOBAL PROPERTY HALFLIGHT_MODULES "")
set_property(GLOBAL PROPERTY HALFLIGHT_MODULE_GRAPH "")

# Precompiled headers (HALFLIGHT_PCH): the standard library and JSON are parsed once, in a donor
# target, and every module reuses them; tests add GoogleTest. Every target is compiled with the
# same options, which a precompiled header asks for. Files still name what they include: trees
# built through ccache (the developers') use no precompiled headers and catch a missing include.
set(HALFLIGHT_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory> <optional> <span>
  <string> <string_view> <unordered_map> <utility> <variant> <vector> <coroutine>
  <nlohmann/json.hpp>)
if(HALFLIGHT_PCH)
  file(WRITE "${CMAKE_BINARY_DIR}/hl_pch.cpp" "// The unit that builds the precompiled headers.\n")
  add_library(hl_pch OBJECT "${CMAKE_BINARY_DIR}/hl_pch.cpp")
  target_link_libraries(hl_pch PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(hl_pch PRIVATE ${HALFLIGHT_PCH_HEADERS})
  add_library(hl_pch_test OBJECT "${CMAKE_BINARY_DIR}/hl_pch.cpp")
  target_link_libraries(hl_pch_test PRIVATE nlohmann_json::nlohmann_json GTest::gtest GTest::gmock)
  target_precompile_headers(hl_pch_test PRIVATE ${HALFLIGHT_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
endif()

# halflight_use_pch(target [TEST]): the target reuses the shared precompiled headers.
function(halflight_use_pch target)
  if(NOT HALFLIGHT_PCH)
    return()
  endif()
  if("TEST" IN_LIST ARGN)
    target_precompile_headers(${target} REUSE_FROM hl_pch_test)
  else()
    target_precompile_headers(${target} REUSE_FROM hl_pch)
  endif()
endfunction()

# halflight_module(NAME name [DIRS dir...] [DEPS module...] [CALLS_BY_NAME module:Type...]
#                  [LIBS lib...] [WEB_EXCLUDE file...] [WEB_LIBS lib...])
# DIRS are relative to the current folder (default: the folder itself). The web build leaves out
# the WEB_EXCLUDE files (relative to the current folder) and links WEB_LIBS in place of LIBS.
# CALLS_BY_NAME lists the components of modules not linked here that this module's code finds or
# calls by their registered type name (`ReflectedCall`, `GetComponent("Type")`): no include shows
# such a use, so it is written here, where the module's other dependencies are, and the module
# graph check (tests/modules) holds it to the same rules as an include.
function(halflight_module)
  cmake_parse_arguments(M "" "NAME" "DIRS;DEPS;CALLS_BY_NAME;LIBS;WEB_EXCLUDE;WEB_LIBS" ${ARGN})
  if(NOT M_DIRS)
    set(M_DIRS ".")
  endif()
  set(sources "")
  set(graph_dirs "")
  foreach(dir IN LISTS M_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
    cmake_path(SET folder NORMALIZE "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY "${PROJECT_SOURCE_DIR}")
    string(REGEX REPLACE "/$" "" folder "${folder}")
    list(APPEND graph_dirs "\"${folder}\"")
  endforeach()
  # This module as the module graph check reads it (halflight_write_module_graph below).
  set(graph_deps "")
  foreach(dep IN LISTS M_DEPS)
    list(APPEND graph_deps "\"${dep}\"")
  endforeach()
  set(graph_by_name "")
  foreach(call IN LISTS M_CALLS_BY_NAME)
    list(APPEND graph_by_name "\"${call}\"")
  endforeach()
  list(JOIN graph_dirs ", " graph_dirs)
  list(JOIN graph_deps ", " graph_deps)
  list(JOIN graph_by_name ", " graph_by_name)
  set_property(GLOBAL APPEND_STRING PROPERTY HALFLIGHT_MODULE_GRAPH
    "    {\"name\": \"${M_NAME}\", \"dirs\": [${graph_dirs}], \"deps\": [${graph_deps}], \"callsByName\": [${graph_by_name}]},\n")
  if(EMSCRIPTEN)
    foreach(file IN LISTS M_WEB_EXCLUDE)
      string(REPLACE "." "\\." pattern "/${file}")
      list(FILTER sources EXCLUDE REGEX "${pattern}$")
    endforeach()
    set(M_LIBS ${M_WEB_LIBS})
  endif()
  if(NOT sources)
    # A module whose sources are still to be written configures all the same.
    set(placeholder "${CMAKE_CURRENT_BINARY_DIR}/hl_${M_NAME}_placeholder.cpp")
    file(WRITE "${placeholder}" "// no sources yet\n")
    set(sources "${placeholder}")
  endif()
  add_library(hl_${M_NAME} OBJECT ${sources})
  halflight_use_pch(hl_${M_NAME})
  target_include_directories(hl_${M_NAME} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_compile_definitions(hl_${M_NAME} PUBLIC HALFLIGHT_CONTENT_DIR="${HALFLIGHT_CONTENT_DIR}")
  target_link_libraries(hl_${M_NAME} PUBLIC nlohmann_json::nlohmann_json ${M_LIBS})
  foreach(dep IN LISTS M_DEPS)
    target_link_libraries(hl_${M_NAME} PUBLIC hl_${dep})
  endforeach()
  set_property(TARGET hl_${M_NAME} PROPERTY HALFLIGHT_DEPS "${M_DEPS}")
  set_property(GLOBAL APPEND PROPERTY HALFLIGHT_MODULES ${M_NAME})
endfunction()

# The module graph as declared above, written once every folder is configured to
# module-graph.json in the build tree: what tests/modules checks the includes against, so a module
# added or changed anywhere is checked with no list kept by hand.
function(halflight_write_module_graph)
  get_property(graph GLOBAL PROPERTY HALFLIGHT_MODULE_GRAPH)
  string(REGEX REPLACE ",\n$" "\n" graph "${graph}")
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/module-graph.json"
       CONTENT "{\n  \"root\": \"${PROJECT_SOURCE_DIR}\",\n  \"modules\": [\n${graph}  ]\n}\n" @ONLY)
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL halflight_write_module_graph)

# halflight_link(target module...): links the modules and everything they depend on.
function(halflight_link target)
  set(pending ${ARGN})
  set(done "")
  while(pending)
    list(POP_FRONT pending module)
    if(module IN_LIST done)
      continue()
    endif()
    list(APPEND done ${module})
    get_property(deps TARGET hl_${module} PROPERTY HALFLIGHT_DEPS)
    list(APPEND pending ${deps})
  endwhile()
  foreach(module IN LISTS done)
    target_link_libraries(${target} PRIVATE hl_${module})
  endforeach()
endfunction()

# halflight_test(NAME name SOURCES file... MODULES module... [ENVIRONMENT VAR=value...]
#                [TIMEOUT seconds] [PROPERTIES name value...]): a GoogleTest executable under
# CTest (each test 120 s at most unless TIMEOUT says otherwise; PROPERTIES go to every test of it).
function(halflight_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;MODULES;LIBS;ENVIRONMENT;PROPERTIES" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  halflight_use_pch(${T_NAME} TEST)
  target_include_directories(${T_NAME} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock ${T_LIBS})
  halflight_link(${T_NAME} ${T_MODULES} testsupport)
  if(T_ENVIRONMENT)
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${T_ENVIRONMENT}" ${T_PROPERTIES})
  else()
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${T_TIMEOUT} ${T_PROPERTIES})
  endif()
endfunction()

# Programs that talk to the GL driver: Mesa keeps allocations past exit in modules it has already
# unloaded, which the leak checker cannot attribute (or suppress); leak checking stays on for
# every other test.
set(HALFLIGHT_GL_TEST_ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")

# halflight_bench(NAME name SOURCES file... MODULES module...): a Google Benchmark program.
function(halflight_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;MODULES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  halflight_use_pch(${B_NAME})
  target_include_directories(${B_NAME} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${B_NAME} PRIVATE benchmark::benchmark benchmark::benchmark_main ${B_LIBS})
  halflight_link(${B_NAME} ${B_MODULES} benchsupport)
endfunction()

# halflight_add_subfolders([EXCEPT folder...]): adds every folder below the current one that has a
# CMakeLists.txt, in name order (a module must sort before the programs that link it, or be added
# before, and left out here with EXCEPT).
function(halflight_add_subfolders)
  cmake_parse_arguments(S "" "" "EXCEPT" ${ARGN})
  file(GLOB entries RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT entries)
  foreach(entry IN LISTS entries)
    if(entry IN_LIST S_EXCEPT)
      continue()
    endif()
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${entry}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${entry}/CMakeLists.txt")
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()
