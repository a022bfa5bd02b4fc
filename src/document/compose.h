#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace testamero {

// A paragraph of the will: its pieces, fixed texts and answers, joined in order with nothing
// added between them.
inline std::string join(std::initializer_list<std::string_view> pieces) {
    std::size_t length = 0;
    for (const std::string_view piece : pieces) {
        length += piece.size();
    }
    std::string text;
    text.reserve(length);
    for (const std::string_view piece : pieces) {
        text += piece;
    }
    return text;
}

}  // namespace testamero
