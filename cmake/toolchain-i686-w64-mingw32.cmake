# Cross build for 32-bit Windows with Debian's mingw-w64, in its POSIX thread
# model: the win32 one of GCC 12 has no std::thread, std::mutex nor
# std::condition_variable, which the full-screen driver's presenter uses.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtime declares its reentrant local-time conversion, localtime_r, only
# on request.
set(CMAKE_CXX_FLAGS_INIT "-D_POSIX_THREAD_SAFE_FUNCTIONS")

# Programs carry the compiler's runtime and its threads library, so they import
# only system DLLs, and no symbols (the runtime's static parts bring their
# debugging information); no link time stamp, so that the same sources give the
# same executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -s -Wl,--no-insert-timestamp")

# The game library is the static one that scripts/build-windows makes.
set(CMAKE_PROJECT_velmorandia_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/allegro-windows.cmake)
