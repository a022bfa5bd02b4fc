/*
 * Fills the two gift lists of the answer sheet slot by slot, with the question about stocks
 * between them. NONE typed as the gift ends a list and stays in its slot, where the printing of
 * the gift articles finds it as the end mark. The specific gifts must be asked first, because how
 * that list ended decides whether the stocks question appears.
 */
#include "interview/gifts.h"

#include <string_view>

#include "answers/decision_words.h"
#include "interview/section_screens.h"

namespace testamero {

namespace {

// The number is part of the text and does not follow kGiftSlots, so a change to one needs a change
// to the other.
constexpr std::string_view kGiftLimitLine = "(YOU MAY SPECIFY UP TO 10 GIFTS)";

// "===== GIFT # 1 ======": the number in its display form, a blank on each side.
void showGiftHeader(Console& console, int giftNumber) {
    console.showText("===== GIFT #");
    console.showNumber(static_cast<float>(giftNumber));
    console.showLine("======");
}

// NONE as the first gift means there are no specific gifts at all.
enum class SpecificGiftsEnd { BeforeAnyGift, AfterAGift };

SpecificGiftsEnd askSpecificGifts(Console& console, AnswerSheet& answers) {
    showSectionTitle(console, "       SPECIFIC GIFTS", {"", kGiftLimitLine}, kSectionTitlePause);
    // A reference, not a copy: in the first pass it is the same slot as gift, so the test below
    // sees the description just typed.
    const SpecificGift& firstSlot = answers.specificGifts.front();
    for (int slot = 0; slot < kGiftSlots; ++slot) {
        SpecificGift& gift = answers.specificGifts[static_cast<std::size_t>(slot)];
        showNoneBanner(console);
        showGiftHeader(console, slot + 1);
        console.showLine("DESCRIBE GIFT");
        gift.description = console.askLine(kAnswerPrompt);
        if (isNone(firstSlot.description)) {
            return SpecificGiftsEnd::BeforeAnyGift;
        }
        // Gifts in slots 0 and 1 and NONE in slot 2 end here, before a beneficiary or an alternate
        // is asked for slot 2.
        if (slot > 0 && isNone(gift.description)) {
            return SpecificGiftsEnd::AfterAGift;
        }
        console.showLine("");
        console.showLine("AND THE NAME OF THE BENEFICIARY?  (ENTER RELATIONSHIP AND NAME");
        console.showLine("OF INDIVIDUAL, SEPARATED BY A COMMA.  YOU MAY USE DESCRIPTIVE PHRASES");
        console.showLine("IF YOU LIKE.)");
        gift.beneficiary = console.askLine(kAnswerPrompt);
        console.showLine("");
        console.showLine("IF THIS PERSON DOES NOT SURVIVE YOU, WHO DO YOU NAME AS");
        console.showLine("THE NEXT BENEFICIARY?");
        // NONE is not tested here; it is stored, and the printed article then says that the gift
        // falls to the residuary estate.
        gift.alternate = console.askLine(kAnswerPrompt);
    }
    // Reached when every slot was filled, so the list holds no NONE and its size is its end.
    return SpecificGiftsEnd::AfterAGift;
}

void askStocks(Console& console, AnswerSheet& answers) {
    console.clearScreen();
    showBlankLines(console, 4);
    console.showLine("DO ANY OF YOUR GIFTS CONSIST OF STOCKS WHOSE VALUE");
    console.showLine("MIGHT CHANGE DUE TO SPLITS, STOCK DIVIDENDS, ETC.?");
    answers.stocksAnswer = console.askText("");
}

void askCashGifts(Console& console, AnswerSheet& answers) {
    showSectionTitle(console, "          CASH GIFTS", {"", kGiftLimitLine}, kSectionTitlePause);
    for (int slot = 0; slot < kGiftSlots; ++slot) {
        CashGift& gift = answers.cashGifts[static_cast<std::size_t>(slot)];
        showNoneBanner(console);
        showGiftHeader(console, slot + 1);
        console.showLine("");
        // One line wider than the screen: its last 39 characters run on to the next row.
        console.showLine(
            "IF CASH, SPELL OUT AMOUNT AND ENCLOSE DOLLAR FIGURE IN PARENTHESES, E.G., 'FIVE "
            "HUNDRED DOLLARS ($500)'.  IF INSURANCE,");
        console.showLine("SPECIFY POLICY, E.G., 'PROCEEDS OF FEDERAL INSURANCE POLICY'.");
        gift.gift = console.askLine(kAnswerPrompt);
        // One test serves all slots, as no later question depends on whether there was a cash
        // gift. NONE in slot 0 leaves the general gifts article out of the will.
        if (isNone(gift.gift)) {
            return;
        }
        console.showLine("");
        console.showLine("THE RELATIONSHIP AND NAME OF THE INDIVIDUAL TO WHOM YOU ARE");
        console.showLine("MAKING THIS GIFT? (SEPARATE RELATIONSHIP AND NAME WITH A COMMA. USE");
        console.showLine("DESCRIPTIVE PHRASES IF YOU LIKE.)");
        gift.beneficiary = console.askLine(kAnswerPrompt);
        console.showLine("");
        console.showLine("AND THE ALTERNATIVE BENEFICIARY SHOULD THAT PERSON DIE BEFORE");
        // The prompt finishes the sentence of the line above it.
        gift.alternate = console.askLine("YOU ? ");
    }
}

}  // namespace

void interviewGifts(Console& console, AnswerSheet& answers) {
    // Stocks can only be among the gifts when there is at least one.
    if (askSpecificGifts(console, answers) == SpecificGiftsEnd::AfterAGift) {
        askStocks(console, answers);
    }
    // Asked in both cases: NONE as the first specific gift skips only the stocks question.
    askCashGifts(console, answers);
}

}  // namespace testamero
