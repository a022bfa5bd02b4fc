// Sleeps the pauses given in milliseconds, one after another, and does nothing else: what the
// interview's pauses between its screens cost in CPU time on their own, since every wake-up from
// a sleep has its price and `cat`, which the program is measured against, sleeps none.
//
//     pauses MILLISECONDS...
#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    for (int pause = 1; pause < argc; ++pause) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[pause])));
    }
}
