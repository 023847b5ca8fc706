# Shared by the Windows scripts: what they need from Debian (the cross
# compilers, dpkg-source for apt-get source, wine, the installer's maker,
# zip). scripts/wine.sh runs a Windows program here.
ALGO_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev binutils-mingw-w64-x86-64
  dpkg-dev wine wine64 nsis zip unzip)
