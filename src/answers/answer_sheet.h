#pragma once

#include <array>
#include <string>

#include "answers/decision_words.h"

namespace testamero {

struct SpecificGift {
    std::string description;
    std::string beneficiary;
    std::string alternate;
};

struct CashGift {
    std::string gift;
    std::string beneficiary;
    std::string alternate;
};

struct ResiduaryTier {
    std::string beneficiaries;
    std::string proportions;
};

inline constexpr int kGiftSlots = 10;
inline constexpr int kResiduaryTiers = 3;

// Every answer of one interview, written only by the interview sections and read only by the
// print run. Slots and tiers are numbered from 1 in the dialogue; here they are indexed from 0.
struct AnswerSheet {
    float printerWidth = 0;
    std::string testatorName;
    std::string testatorAddress;
    std::string sexAnswer;

    std::string executor;
    std::string alternateExecutor;
    std::string thirdExecutor;
    std::string executorBondAnswer;

    float childCount = 0;
    std::string spouse;
    std::string guardian;
    std::string alternateGuardian;
    std::string thirdGuardian;
    std::string guardianBondAnswer;

    std::array<SpecificGift, kGiftSlots> specificGifts;
    std::string stocksAnswer;
    std::array<CashGift, kGiftSlots> cashGifts;

    std::array<ResiduaryTier, kResiduaryTiers> residuary;
};

}  // namespace testamero
