# The web build with emscripten: engine and game compiled to WebAssembly, for the browser
# (app/web) and for node (the CLI). Configured by scripts/web-build.sh through emcmake.

# Only the header folders the code includes go on the include path: nlohmann's CMake package
# would add the host's whole system include folder, whose headers are not the web's.
set(HALFLIGHT_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${HALFLIGHT_WEB_INCLUDE}")
foreach(folder nlohmann stb)
  if(NOT EXISTS "/usr/include/${folder}")
    message(FATAL_ERROR "the web build needs the headers in /usr/include/${folder} (scripts/setup.sh installs them)")
  endif()
  file(CREATE_LINK "/usr/include/${folder}" "${HALFLIGHT_WEB_INCLUDE}/${folder}" SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${HALFLIGHT_WEB_INCLUDE}")

# The web's C++ library has coroutines only under std::experimental; a small header brings them
# into std. Exceptions are WebAssembly's own (without them every throw aborts).
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/engine/platform/web/compat")
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
