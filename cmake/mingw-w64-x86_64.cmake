# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix).
# The programs are linked statically, so pelikor-cli.exe runs on a bare Windows.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PELIKOR_MINGW x86_64-w64-mingw32)
# The posix thread model: std::thread and std::mutex need it.
set(CMAKE_C_COMPILER ${PELIKOR_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELIKOR_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${PELIKOR_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PELIKOR_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No link time in the PE header: two builds of one commit give the same .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
# The resource scripts are UTF-8 (the version resource is Czech).
set(CMAKE_RC_FLAGS_INIT "-c 65001")

# Header-only libraries come from the build machine's Debian packages, seen
# through configs that expose only their own headers (never all of /usr/include).
set(CLI11_DIR ${CMAKE_CURRENT_LIST_DIR}/cross CACHE PATH "")
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/cross CACHE PATH "")
# GoogleTest is built from source with this compiler (Debian package googletest).
set(PELIKOR_GTEST_SOURCE /usr/src/googletest CACHE PATH "")

# The windows preset builds with -O2: at -O3 GCC 12 warns falsely about string concatenation (-Wrestrict).
