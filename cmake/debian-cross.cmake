# What the cross builds for Debian's architectures share, included by their toolchain files once
# they have named the target's GNU triplet (VELMORANDIA_TRIPLETE): Debian's cross compilers,
# named after it, and the target's libraries, headers and pkg-config files from CMAKE_SYSROOT
# alone, a sysroot such as scripts/sysroot makes. The compilers bring their own C and C++ runtime.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${VELMORANDIA_TRIPLETE}-gcc)
set(CMAKE_CXX_COMPILER ${VELMORANDIA_TRIPLETE}-g++)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_SYSROOT_DIR} "${CMAKE_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${CMAKE_SYSROOT}/usr/lib/${VELMORANDIA_TRIPLETE}/pkgconfig:${CMAKE_SYSROOT}/usr/share/pkgconfig")
