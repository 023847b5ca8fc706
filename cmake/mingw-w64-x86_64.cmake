# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model: GCC 12's win32 one has no std::thread or std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ALGO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ALGO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ALGO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ALGO_MINGW_TRIPLE}-windres)
# Libraries and headers from the mingw tree and the cross-built SDL2 (given
# as CMAKE_PREFIX_PATH) only; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ALGO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One program file that needs only Windows' own DLLs: the C++ runtime, the
# threads and zlib linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
