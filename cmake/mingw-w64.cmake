# Cross build for 64-bit Windows with Debian's mingw-w64 (package g++-mingw-w64-x86-64).
# Use: cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DORV_WINDOWS_TARGETS=ON
# The "-posix" compilers use the POSIX thread model, which std::mutex and std::thread (GoogleTest) need.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(orv_mingw_prefix x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${orv_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${orv_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${orv_mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${orv_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine through this wrapper (CTest prepends it to every command).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
