#pragma once

#include <cstddef>
#include <string_view>

namespace testamero {

// The answers that decide what the will says, and the choices after printing, are read without
// regard to case: today's keyboards type small letters, and "no" means what "NO" means. Only
// ASCII letters are folded, and an answer is a word only when it holds nothing else, so "NOT",
// "NONE." and " NONE" are ordinary answers. The answers themselves are kept and printed as typed.
inline char foldedLetter(char letter) {
    return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

// Whether the answer is the word, given in capitals, in any case.
inline bool isWord(std::string_view answer, std::string_view word) {
    if (answer.size() != word.size()) {
        return false;
    }
    for (std::size_t at = 0; at < word.size(); ++at) {
        if (foldedLetter(answer[at]) != word[at]) {
            return false;
        }
    }
    return true;
}

// Whether the answer begins with the letter, given in capitals, in either case: the copies
// question and the print-again question read only an answer's first character.
inline bool beginsWithLetter(std::string_view answer, char letter) {
    return !answer.empty() && foldedLetter(answer.front()) == letter;
}

// The answer that switches later questions and sentences off where it has a meaning.
inline constexpr std::string_view kNone = "NONE";

inline bool isNone(std::string_view answer) {
    return isWord(answer, kNone);
}

// An executor's or guardian's bonding answer that asks for no bond; every other answer asks for
// one.
inline bool declinesBond(std::string_view answer) {
    return isWord(answer, "NO") || isWord(answer, "N");
}

// A stocks answer that adds the stock-adjustment paragraph.
inline bool saysGiftsIncludeStocks(std::string_view answer) {
    return isWord(answer, "YES") || isWord(answer, "Y");
}

inline bool saysMale(std::string_view sexAnswer) {
    return isWord(sexAnswer, "M") || isWord(sexAnswer, "MALE");
}

inline bool saysFemale(std::string_view sexAnswer) {
    return isWord(sexAnswer, "F") || isWord(sexAnswer, "FEMALE");
}

}  // namespace testamero
