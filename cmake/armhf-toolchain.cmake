# Cross build for the board's Cortex-A9 (ARMv7-A, Thumb-2, NEON, hard float), fully static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7-a)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(_tn_arch_flags "-march=armv7-a -mtune=cortex-a9 -mthumb -mfpu=neon-vfpv3 -mfloat-abi=hard")
set(CMAKE_C_FLAGS_INIT "${_tn_arch_flags}")
set(CMAKE_CXX_FLAGS_INIT "${_tn_arch_flags}")
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf /usr/lib/arm-linux-gnueabihf)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
# Tests run on the build machine under user-mode emulation of the board's core, inside
# the simulated board's namespace.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static -cpu cortex-a9)
