# Cross-building for 64-bit Windows with Debian's mingw-w64 (posix thread model, so that
# std::thread and std::mutex work). Programs are linked statically: they need no DLL beyond
# those every Windows installation has. Wine runs what is built here (tests, CTest).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KOVARO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KOVARO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOVARO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KOVARO_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KOVARO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(KOVARO_WINE wine)
if(KOVARO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KOVARO_WINE})
endif()
