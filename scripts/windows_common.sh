# Shared by the Windows scripts: what they need from Debian (the cross
# compilers, dpkg-source for apt-get source, nlohmann-json's headers, wine,
# the installer's maker, zip). scripts/wine.sh runs a Windows program here.
ALGO_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev binutils-mingw-w64-x86-64
  dpkg-dev nlohmann-json3-dev wine wine64 nsis zip unzip)
