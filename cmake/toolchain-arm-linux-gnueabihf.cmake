# Cross build for 32-bit ARM Linux with hardware floating point (Debian's armhf) with Debian's
# cross compiler.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(VELMORANDIA_TRIPLETE arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
