#include "platform/printers/pdf/pdf_flate.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testamero {

namespace {

constexpr std::size_t kWindow = 32768;
constexpr std::size_t kShortestMatch = 3;
constexpr std::size_t kLongestMatch = 258;
// How many earlier places with the same three bytes are tried for the longest repeat, and a
// repeat long enough to take at once.
constexpr int kTriesPerPlace = 4;
constexpr std::size_t kGoodMatch = 16;
// The table of places is as large as the bytes need, up to 2^15 entries.
constexpr unsigned kLeastHashBits = 8;
constexpr unsigned kMostHashBits = 15;
constexpr std::uint32_t kAdlerModulus = 65521;

constexpr std::array<unsigned, 29> kLengthBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                               15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                               67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<unsigned, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<unsigned, 30> kDistanceBase{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<unsigned, 30> kDistanceExtra{0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                  4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                  9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Bits go out from the least significant of each byte; Huffman codes from their first bit.
class BitWriter {
  public:
    explicit BitWriter(std::string& out) : out_(out) {}

    void bits(unsigned value, unsigned count) {
        buffer_ |= static_cast<std::uint64_t>(value) << filled_;
        filled_ += count;
        while (filled_ >= 8) {
            out_ += static_cast<char>(buffer_ & 0xFF);
            buffer_ >>= 8;
            filled_ -= 8;
        }
    }

    void code(unsigned value, unsigned length) {
        unsigned reversed = 0;
        for (unsigned bit = 0; bit < length; ++bit) {
            reversed = (reversed << 1) | ((value >> bit) & 1);
        }
        bits(reversed, length);
    }

    void finish() {
        if (filled_ > 0) {
            out_ += static_cast<char>(buffer_ & 0xFF);
        }
        buffer_ = 0;
        filled_ = 0;
    }

  private:
    std::string& out_;
    std::uint64_t buffer_ = 0;
    unsigned filled_ = 0;
};

// The fixed code of a literal byte, a length's symbol or the block's end.
void symbol(BitWriter& writer, unsigned value) {
    if (value < 144) {
        writer.code(0x30 + value, 8);
    } else if (value < 256) {
        writer.code(0x190 + value - 144, 9);
    } else if (value < 280) {
        writer.code(value - 256, 7);
    } else {
        writer.code(0xC0 + value - 280, 8);
    }
}

template <std::size_t N>
std::size_t slotOf(const std::array<unsigned, N>& bases, unsigned value) {
    std::size_t slot = 0;
    while (slot + 1 < N && bases[slot + 1] <= value) {
        ++slot;
    }
    return slot;
}

void repeat(BitWriter& writer, unsigned length, unsigned distance) {
    const std::size_t lengthSlot = slotOf(kLengthBase, length);
    symbol(writer, 257 + static_cast<unsigned>(lengthSlot));
    writer.bits(length - kLengthBase[lengthSlot], kLengthExtra[lengthSlot]);
    const std::size_t distanceSlot = slotOf(kDistanceBase, distance);
    writer.code(static_cast<unsigned>(distanceSlot), 5);
    writer.bits(distance - kDistanceBase[distanceSlot], kDistanceExtra[distanceSlot]);
}

unsigned hashAt(std::string_view bytes, std::size_t at, unsigned bits) {
    const auto byte = [&](std::size_t offset) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at + offset]));
    };
    const unsigned value = (byte(0) << 16) | (byte(1) << 8) | byte(2);
    return (value * 2654435761u) >> (32 - bits);
}

std::uint32_t adler32(std::string_view bytes) {
    std::uint32_t low = 1;
    std::uint32_t high = 0;
    for (const char byte : bytes) {
        low = (low + static_cast<unsigned char>(byte)) % kAdlerModulus;
        high = (high + low) % kAdlerModulus;
    }
    return (high << 16) | low;
}

}  // namespace

std::string flateCompressed(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() / 2 + 64);
    // The header: deflate with a 32 KiB window, the fastest level, no dictionary.
    out += '\x78';
    out += '\x01';
    BitWriter writer(out);
    // The only block, and the last: fixed codes.
    writer.bits(1, 1);
    writer.bits(1, 2);

    constexpr std::uint32_t kNone = 0xFFFFFFFF;
    unsigned bits = kLeastHashBits;
    while (bits < kMostHashBits && (std::size_t{1} << bits) < bytes.size()) {
        ++bits;
    }
    std::vector<std::uint32_t> head(std::size_t{1} << bits, kNone);
    std::vector<std::uint32_t> previous(bytes.size(), kNone);
    const auto remember = [&](std::size_t at) {
        if (at + kShortestMatch <= bytes.size()) {
            const unsigned hash = hashAt(bytes, at, bits);
            previous[at] = head[hash];
            head[hash] = static_cast<std::uint32_t>(at);
        }
    };
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t bestLength = 0;
        std::size_t bestDistance = 0;
        if (at + kShortestMatch <= bytes.size()) {
            const std::size_t longest = std::min(kLongestMatch, bytes.size() - at);
            std::size_t candidate = head[hashAt(bytes, at, bits)];
            for (int tries = 0;
                 tries < kTriesPerPlace && candidate != kNone && at - candidate <= kWindow;
                 ++tries, candidate = previous[candidate]) {
                std::size_t length = 0;
                while (length < longest && bytes[candidate + length] == bytes[at + length]) {
                    ++length;
                }
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = at - candidate;
                    if (length == longest || length >= kGoodMatch) {
                        break;
                    }
                }
            }
        }
        if (bestLength >= kShortestMatch) {
            repeat(writer, static_cast<unsigned>(bestLength), static_cast<unsigned>(bestDistance));
            for (std::size_t step = 0; step < bestLength; ++step) {
                remember(at + step);
            }
            at += bestLength;
        } else {
            symbol(writer, static_cast<unsigned char>(bytes[at]));
            remember(at);
            ++at;
        }
    }
    symbol(writer, 256);
    writer.finish();
    const std::uint32_t check = adler32(bytes);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((check >> shift) & 0xFF);
    }
    return out;
}

}  // namespace testamero
