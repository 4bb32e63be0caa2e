# Toolchain for the page: emscripten's own CMake platform file, found next to the emcc on PATH
# (Debian's package keeps it in /usr/share/emscripten), and the folder in which emscripten's
# JavaScript tools find the Node packages they load at link time (acorn).
if(NOT QUILLORA_EMSCRIPTEN_ROOT)
  find_program(QUILLORA_EMCC emcc)
  if(NOT QUILLORA_EMCC)
    message(FATAL_ERROR "emcc not found: install emscripten (tools/install-deps --web)")
  endif()
  file(REAL_PATH "${QUILLORA_EMCC}" emcc_real)
  get_filename_component(QUILLORA_EMSCRIPTEN_ROOT "${emcc_real}" DIRECTORY)
  set(QUILLORA_EMSCRIPTEN_ROOT "${QUILLORA_EMSCRIPTEN_ROOT}" CACHE PATH "emscripten's folder")
endif()
include("${QUILLORA_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

# Debian's node packages are outside Node's default search path.
if(NOT DEFINED ENV{NODE_PATH} AND EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
endif()
