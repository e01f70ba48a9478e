# SPDX-License-Identifier: MIT
# Building the browser program with Emscripten: its own platform file, found where em-config
# says the compiler lives, and the JavaScript modules its optimiser loads when linking.
find_program(LODESTACK_EM_CONFIG em-config REQUIRED)
execute_process(COMMAND ${LODESTACK_EM_CONFIG} EMSCRIPTEN_ROOT
                OUTPUT_VARIABLE LODESTACK_EMSCRIPTEN_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
include(${LODESTACK_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# Debian packages the optimiser's parser (node-acorn) where node finds it only when told.
find_path(LODESTACK_NODE_MODULES acorn/package.json PATHS /usr/share/nodejs /usr/lib/nodejs
          NO_CMAKE_FIND_ROOT_PATH)
if(LODESTACK_NODE_MODULES)
    set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${LODESTACK_NODE_MODULES})
endif()
