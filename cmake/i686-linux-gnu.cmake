# Builds for Debian's i386 with its cross compiler (g++-i686-linux-gnu), against the i386
# libraries of a multiarch system (libcups2-dev:i386 and the like); amd64 runs what it builds.
#   cmake -S . -B build-i386 -G Ninja --toolchain cmake/i686-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
# fontconfig and HarfBuzz are found by pkg-config: Debian's wrapper for i386 reads the i386
# libraries' files, not the machine's own.
set(PKG_CONFIG_EXECUTABLE i686-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for i386")
