#include "platform/printers/pdf/pdf_flate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// A fixed code's bits as they go out: first bit lowest, as the stream takes them.
constexpr unsigned reversed(unsigned value, unsigned length) {
    unsigned turned = 0;
    for (unsigned bit = 0; bit < length; ++bit) {
        turned = (turned << 1) | ((value >> bit) & 1);
    }
    return turned;
}

// The fixed code of each literal byte, length symbol and the block's end, turned once rather
// than at every symbol.
struct FixedCode {
    std::uint16_t bits = 0;
    std::uint8_t length = 0;
};

constexpr std::array<FixedCode, 288> kFixedCodes = [] {
    std::array<FixedCode, 288> codes{};
    for (unsigned value = 0; value < codes.size(); ++value) {
        unsigned code = 0;
        unsigned length = 0;
        if (value < 144) {
            code = 0x30 + value;
            length = 8;
        } else if (value < 256) {
            code = 0x190 + value - 144;
            length = 9;
        } else if (value < 280) {
            code = value - 256;
            length = 7;
        } else {
            code = 0xC0 + value - 280;
            length = 8;
        }
        codes[value] = {static_cast<std::uint16_t>(reversed(code, length)),
                        static_cast<std::uint8_t>(length)};
    }
    return codes;
}();

template <std::size_t N>
constexpr std::size_t slotOf(const std::array<unsigned, N>& bases, unsigned value) {
    std::size_t slot = 0;
    while (slot + 1 < N && bases[slot + 1] <= value) {
        ++slot;
    }
    return slot;
}

// The slot of every length, and of every distance as zlib keeps them: the first 256 distances
// one by one, the farther ones by 128 at a time, which is as fine as their slots are.
constexpr std::array<std::uint8_t, kLongestMatch + 1> kLengthSlots = [] {
    std::array<std::uint8_t, kLongestMatch + 1> slots{};
    for (unsigned length = kShortestMatch; length <= kLongestMatch; ++length) {
        slots[length] = static_cast<std::uint8_t>(slotOf(kLengthBase, length));
    }
    return slots;
}();

constexpr std::array<std::uint8_t, 512> kDistanceSlots = [] {
    std::array<std::uint8_t, 512> slots{};
    for (unsigned near = 0; near < 256; ++near) {
        slots[near] = static_cast<std::uint8_t>(slotOf(kDistanceBase, near + 1));
    }
    for (unsigned far = 2; far < 256; ++far) {
        slots[256 + far] = static_cast<std::uint8_t>(slotOf(kDistanceBase, (far << 7) + 1));
    }
    return slots;
}();

std::size_t distanceSlot(unsigned distance) {
    return distance <= 256 ? kDistanceSlots[distance - 1]
                           : kDistanceSlots[256 + ((distance - 1) >> 7)];
}

// Bits go out from the least significant of each byte; they are gathered in a word and its
// whole bytes written four at a time.
class BitWriter {
  public:
    explicit BitWriter(std::string& out) : out_(out) {}

    void bits(unsigned value, unsigned count) {
        buffer_ |= static_cast<std::uint64_t>(value) << filled_;
        filled_ += count;
        if (filled_ >= 32) {
            const std::array<char, 4> bytes{static_cast<char>(buffer_ & 0xFF),
                                            static_cast<char>((buffer_ >> 8) & 0xFF),
                                            static_cast<char>((buffer_ >> 16) & 0xFF),
                                            static_cast<char>((buffer_ >> 24) & 0xFF)};
            out_.append(bytes.data(), bytes.size());
            buffer_ >>= 32;
            filled_ -= 32;
        }
    }

    void symbol(unsigned value) {
        const FixedCode code = kFixedCodes[value];
        bits(code.bits, code.length);
    }

    void finish() {
        while (filled_ > 0) {
            out_ += static_cast<char>(buffer_ & 0xFF);
            buffer_ >>= 8;
            filled_ = filled_ > 8 ? filled_ - 8 : 0;
        }
        buffer_ = 0;
    }

  private:
    std::string& out_;
    std::uint64_t buffer_ = 0;
    unsigned filled_ = 0;
};

void repeat(BitWriter& writer, unsigned length, unsigned distance) {
    const std::size_t lengthSlot = kLengthSlots[length];
    writer.symbol(257 + static_cast<unsigned>(lengthSlot));
    writer.bits(length - kLengthBase[lengthSlot], kLengthExtra[lengthSlot]);
    const std::size_t slot = distanceSlot(distance);
    writer.bits(reversed(static_cast<unsigned>(slot), 5), 5);
    writer.bits(distance - kDistanceBase[slot], kDistanceExtra[slot]);
}

unsigned hashAt(std::string_view bytes, std::size_t at, unsigned bits) {
    const auto byte = [&](std::size_t offset) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at + offset]));
    };
    const unsigned value = (byte(0) << 16) | (byte(1) << 8) | byte(2);
    return (value * 2654435761u) >> (32 - bits);
}

// How many bytes from the two places are the same, up to the most given: eight compared at a
// time, the first that differs found from the lowest set bit of their difference (the highest
// on a machine that keeps a word's most significant byte first).
std::size_t sameBytes(const char* earlier, const char* here, std::size_t most) {
    std::size_t length = 0;
    while (length + 8 <= most) {
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        std::memcpy(&first, earlier + length, sizeof first);
        std::memcpy(&second, here + length, sizeof second);
        if (const std::uint64_t differ = first ^ second; differ != 0) {
            const int same = std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                                        : std::countl_zero(differ);
            return length + static_cast<std::size_t>(same) / 8;
        }
        length += 8;
    }
    while (length < most && earlier[length] == here[length]) {
        ++length;
    }
    return length;
}

// The sums are taken modulo 65521 only as often as they could pass 32 bits: every 5552 bytes.
std::uint32_t adler32(std::string_view bytes) {
    constexpr std::size_t kBytesBetweenModulus = 5552;
    std::uint32_t low = 1;
    std::uint32_t high = 0;
    while (!bytes.empty()) {
        const std::size_t count = std::min(bytes.size(), kBytesBetweenModulus);
        for (const char byte : bytes.substr(0, count)) {
            low += static_cast<unsigned char>(byte);
            high += low;
        }
        low %= kAdlerModulus;
        high %= kAdlerModulus;
        bytes.remove_prefix(count);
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
                const std::size_t length =
                    sameBytes(bytes.data() + candidate, bytes.data() + at, longest);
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
            writer.symbol(static_cast<unsigned char>(bytes[at]));
            remember(at);
            ++at;
        }
    }
    writer.symbol(256);
    writer.finish();
    const std::uint32_t check = adler32(bytes);
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((check >> shift) & 0xFF);
    }
    return out;
}

}  // namespace testamero
