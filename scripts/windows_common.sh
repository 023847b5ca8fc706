# Shared by the Windows scripts: the cross compilers, wine and the
# installer's maker, and how to run a Windows program here.
ALGO_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev binutils-mingw-w64-x86-64
  wine wine64 nsis zip unzip)
ALGO_WINE=/usr/lib/wine/wine64
