# Cross build to WebAssembly with Debian's emscripten (apt-get install
# emscripten): the library as a module for JavaScript, the npm package js/
# and the page web/ over it. See the README, "Use it from JavaScript".
find_program(TVX_EM_CONFIG em-config)
if(NOT TVX_EM_CONFIG)
  message(FATAL_ERROR "emscripten is not installed: apt-get install emscripten")
endif()
execute_process(COMMAND ${TVX_EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE TVX_EMSCRIPTEN_ROOT
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
include(${TVX_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
# Optimised unless asked otherwise: debugging information would be embedded
# in the module.
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
# emcc runs Node.js on Debian's node-acorn, which a Node.js from elsewhere
# (such as NodeSource's) does not look for in /usr/share/nodejs.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs CACHE STRING "")
