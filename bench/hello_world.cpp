// The smallest C++ program that writes a line, built like the program: the floor its peak
// memory is compared with.
#include <iostream>

int main() {
    std::cout << "Hello, world!\n";
}
