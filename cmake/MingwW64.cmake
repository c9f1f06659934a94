# CMake toolchain: Debian's mingw-w64 with the posix thread model (which Qt needs), targeting
# 64-bit Windows. The cross-built Qt's qt.toolchain.cmake loads this one in turn
# (QT_CHAINLOAD_TOOLCHAIN_FILE); the windows preset of CMakePresets.json sets both.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(hwTarget x86_64-w64-mingw32)

set(CMAKE_C_COMPILER /usr/bin/${hwTarget}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${hwTarget}-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/${hwTarget}-windres)
set(CMAKE_AR /usr/bin/${hwTarget}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${hwTarget}-gcc-ranlib-posix CACHE FILEPATH "")

# Target libraries and headers: the toolchain's own, and the prefixes named by
# CMAKE_FIND_ROOT_PATH (the cross-built Qt, GoogleTest, CLI11). Programs are the host's.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${hwTarget})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
