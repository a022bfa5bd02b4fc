# Builds with clang and its own C++ library, libc++ (Debian's libc++-14-dev), in place of g++ and
# libstdc++. GoogleTest is then built with the same (Debian's libgtest-dev has libstdc++):
#   cmake -S /usr/src/googletest -B build-libcxx/googletest -G Ninja \
#       --toolchain $PWD/cmake/clang-libc++.cmake -DCMAKE_INSTALL_PREFIX=$PWD/build-libcxx/googletest-root
#   cmake --build build-libcxx/googletest && cmake --install build-libcxx/googletest
#   cmake -S . -B build-libcxx -G Ninja --toolchain cmake/clang-libc++.cmake \
#       -DCMAKE_PREFIX_PATH=$PWD/build-libcxx/googletest-root -DTESTAMERO_BENCHMARKS=OFF
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
