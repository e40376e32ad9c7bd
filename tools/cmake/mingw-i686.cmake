# Cross toolchain: MinGW-w64 for 32-bit Windows (posix thread model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

# Libraries cross-built by tools/setup.sh live outside the checkout.
if(DEFINED ENV{QW_DEPS_PREFIX})
  set(QW_DEPS_PREFIX $ENV{QW_DEPS_PREFIX})
else()
  set(QW_DEPS_PREFIX /var/cache/quellwick/mingw-i686)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32 ${QW_DEPS_PREFIX})
set(CMAKE_PREFIX_PATH ${QW_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Prefer static archives so the program needs no DLLs.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .dll.a .lib)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../wine-run.sh)
