# Cross build for 32-bit Windows with Debian's mingw-w64 (win32 threads, so that
# no threading DLL of the toolchain is imported).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtime declares its reentrant local-time conversion, localtime_r, only
# on request.
set(CMAKE_CXX_FLAGS_INIT "-D_POSIX_THREAD_SAFE_FUNCTIONS")

# Programs carry the compiler's runtime, so they import only system DLLs, and
# no symbols (the runtime's static parts bring their debugging information);
# no link time stamp, so that the same sources give the same executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -s -Wl,--no-insert-timestamp")

# The game library is the static one that scripts/build-windows makes.
set(CMAKE_PROJECT_velmorandia_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/allegro-windows.cmake)
