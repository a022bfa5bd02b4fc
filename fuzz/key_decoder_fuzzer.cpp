/*
 * Hands each fuzz input to the key decoder check as raw bytes and aborts on a reported failure, so
 * that libFuzzer keeps the input.
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = testamero::fuzzing::checkKeyDecoder(
        std::string_view(reinterpret_cast<const char*>(data), size));
    if (!failure.empty()) {
        std::fprintf(stderr, "key decoder: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
