/*
 * Runs the gifts section against scripted answers and checks its screens, its pauses and the
 * fields it fills. The section asks for up to ten specific gifts, then about stocks if there was a
 * gift, then for up to ten cash gifts; NONE as a gift ends its list early. Two tests compare whole
 * screens row by row. The other two build long scripts with GiftScript, which records each answer
 * together with the field it should fill, so the typed input and the expected result stay in step.
 */
#include "interview/gifts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "support/screen_script.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;

using testing::filledFields;
using testing::kBanner;
using testing::Pauses;
using testing::Rows;
using testing::ScriptedConsole;

const std::string kGiftLimit = "(YOU MAY SPECIFY UP TO 10 GIFTS)";
// Both titles end with the same row, so a pause recorded with that row does not tell which title
// was held; the order of the screens does.
const Rows kSpecificGiftsTitle{"", "", "", "", "       SPECIFIC GIFTS", "", kGiftLimit};
const Rows kCashGiftsTitle{"", "", "", "", "          CASH GIFTS", "", kGiftLimit};
// The cash gift instruction is one line of 119 characters: 80 on one row, 39 on the next.
const Rows kCashGiftInstruction{
    "IF CASH, SPELL OUT AMOUNT AND ENCLOSE DOLLAR FIGURE IN PARENTHESES, E.G., 'FIVE ",
    "HUNDRED DOLLARS ($500)'.  IF INSURANCE,",
    "SPECIFY POLICY, E.G., 'PROCEEDS OF FEDERAL INSURANCE POLICY'."};

// The number is not padded, so the header for gift 10 is one character longer than the one for
// gift 9.
std::string giftHeader(int number) {
    return "===== GIFT # " + std::to_string(number) + " ======";
}

// The head is taken by value, so the copy grows and a shared start such as bannerHead can be used
// for several screens.
Rows operator+(Rows head, const Rows& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(Gifts, SpecificGiftScreensTheStocksQuestionAndTheCashGiftsTitle) {
    ScriptedConsole io;
    AnswerSheet answers;
    // The gift questions take a whole line, commas included, but the stocks question takes one
    // field. The bare YES, NO is therefore refused with "?Redo from start" and asked again, and
    // the quoted one is accepted and stored without its quotes.
    io.answer({"MY GOLD RING", "MY DAUGHTER, ANN DOE", "MY SON, TOM DOE", "NONE", "YES, NO",
               "\"YES, NO\"", "NONE"});
    interviewGifts(io.console, answers);

    const Rows bannerHead{"", "", kBanner, "", ""};
    const std::vector<Rows> expected{
        kSpecificGiftsTitle,
        bannerHead + Rows{giftHeader(1), "DESCRIBE GIFT", "? MY GOLD RING", "",
                          "AND THE NAME OF THE BENEFICIARY?  (ENTER RELATIONSHIP AND NAME",
                          "OF INDIVIDUAL, SEPARATED BY A COMMA.  YOU MAY USE DESCRIPTIVE PHRASES",
                          "IF YOU LIKE.)", "? MY DAUGHTER, ANN DOE", "",
                          "IF THIS PERSON DOES NOT SURVIVE YOU, WHO DO YOU NAME AS",
                          "THE NEXT BENEFICIARY?", "? MY SON, TOM DOE"},
        bannerHead + Rows{giftHeader(2), "DESCRIBE GIFT", "? NONE"},
        {"", "", "", "", "DO ANY OF YOUR GIFTS CONSIST OF STOCKS WHOSE VALUE",
         "MIGHT CHANGE DUE TO SPLITS, STOCK DIVIDENDS, ETC.?", "? YES, NO", "?Redo from start",
         "? \"YES, NO\""},
        kCashGiftsTitle,
        bannerHead + Rows{giftHeader(1), ""} + kCashGiftInstruction + Rows{"? NONE"},
    };
    EXPECT_EQ(io.screensShown(), expected);
    EXPECT_EQ(io.pauses, (Pauses{{kGiftLimit, 2500ms}, {kGiftLimit, 2500ms}}));
    // The NONE that ends a list is stored in the slot where it was typed, here specificGift2 and
    // cashGift1, so code that reads the sheet meets it as the end of the list.
    EXPECT_EQ(filledFields(answers),
              (Rows{"specificGift1.description=MY GOLD RING",
                    "specificGift1.beneficiary=MY DAUGHTER, ANN DOE",
                    "specificGift1.alternate=MY SON, TOM DOE", "specificGift2.description=NONE",
                    "stocksAnswer=YES, NO", "cashGift1.gift=NONE"}));
}

// With no specific gift there is no stocks screen: the cash gifts title comes straight after the
// first gift screen.
TEST(Gifts, FirstSpecificGiftNoneGoesToTheCashGiftsWhoseScreenEndsWithTheYouPrompt) {
    ScriptedConsole io;
    AnswerSheet answers;
    io.answer(
        {"NONE", "FIVE HUNDRED DOLLARS ($500)", "MY NEPHEW, SAM ROE", "MY NIECE, SUE ROE", "NONE"});
    interviewGifts(io.console, answers);

    const Rows bannerHead{"", "", kBanner, "", ""};
    const Rows cashGiftHead = bannerHead + Rows{giftHeader(1), ""} + kCashGiftInstruction;
    const std::vector<Rows> expected{
        kSpecificGiftsTitle,
        bannerHead + Rows{giftHeader(1), "DESCRIBE GIFT", "? NONE"},
        kCashGiftsTitle,
        cashGiftHead + Rows{"? FIVE HUNDRED DOLLARS ($500)", "",
                            "THE RELATIONSHIP AND NAME OF THE INDIVIDUAL TO WHOM YOU ARE",
                            "MAKING THIS GIFT? (SEPARATE RELATIONSHIP AND NAME WITH A COMMA. USE",
                            "DESCRIPTIVE PHRASES IF YOU LIKE.)", "? MY NEPHEW, SAM ROE", "",
                            "AND THE ALTERNATIVE BENEFICIARY SHOULD THAT PERSON DIE BEFORE",
                            "YOU ? MY NIECE, SUE ROE"},
        bannerHead + Rows{giftHeader(2), ""} + kCashGiftInstruction + Rows{"? NONE"},
    };
    EXPECT_EQ(io.screensShown(), expected);
    EXPECT_EQ(filledFields(answers),
              (Rows{"specificGift1.description=NONE", "cashGift1.gift=FIVE HUNDRED DOLLARS ($500)",
                    "cashGift1.beneficiary=MY NEPHEW, SAM ROE",
                    "cashGift1.alternate=MY NIECE, SUE ROE", "cashGift2.gift=NONE"}));
}

// The answers of a gifts run and the fields they are to fill, built slot by slot.
struct GiftScript {
    // An empty argument stands for a text made from the slot, so specific(3) types THING 3, PERSON
    // 3 and OTHER 3. An answer that is really empty has to go through gift() instead. The calls
    // must follow the order of the interview, since each one appends to both lists.
    GiftScript& specific(int slot, std::string description = "", std::string beneficiary = "",
                         std::string alternate = "") {
        const std::string n = std::to_string(slot);
        return gift("specificGift" + n, "description",
                    {description.empty() ? "THING " + n : description,
                     beneficiary.empty() ? "PERSON " + n : beneficiary,
                     alternate.empty() ? "OTHER " + n : alternate});
    }
    GiftScript& specificEnd(int slot, const std::string& typed = "NONE") {
        return end("specificGift" + std::to_string(slot) + ".description", typed);
    }
    // Takes two texts because the stored answer can differ from the typed one: "  NO  " is kept as
    // "NO".
    GiftScript& stocks(const std::string& typed, const std::string& stored) {
        answers.push_back(typed);
        filled.push_back("stocksAnswer=" + stored);
        return *this;
    }
    GiftScript& cash(int slot, std::string gift = "") {
        const std::string n = std::to_string(slot);
        // The parameter hides the method of the same name, hence this->.
        return this->gift("cashGift" + n, "gift",
                          {gift.empty() ? "$" + n : gift, "PAYEE " + n, "BACKUP " + n});
    }
    GiftScript& cashEnd(int slot, const std::string& typed = "NONE") {
        return end("cashGift" + std::to_string(slot) + ".gift", typed);
    }

    // The first field is called "description" for a specific gift and "gift" for a cash gift, so
    // its name is passed in. The list typed must hold at least three answers, as it is indexed
    // without a check.
    GiftScript& gift(const std::string& slot, const std::string& what, const Rows& typed) {
        const std::string names[] = {what, "beneficiary", "alternate"};
        for (std::size_t i = 0; i < 3; ++i) {
            answers.push_back(typed[i]);
            filled.push_back(slot + "." + names[i] + "=" + typed[i]);
        }
        return *this;
    }
    // Adds a single answer, because no beneficiary is asked for once a list has ended.
    GiftScript& end(const std::string& field, const std::string& typed) {
        answers.push_back(typed);
        filled.push_back(field + "=" + typed);
        return *this;
    }

    Rows answers;
    Rows filled;
};

TEST(Gifts, EachListEndsAtItsNoneOrAfterTenGiftsAndTheStocksQuestionFollowsOnlyAGift) {
    struct Case {
        const char* name;
        GiftScript script;
        std::size_t screens;
    };
    GiftScript tenSpecific;
    GiftScript tenCash;
    // The specific list is asked first, so its NONE must be in the script before the loop adds the
    // cash gifts.
    tenCash.specificEnd(1);
    for (int slot = 1; slot <= 10; ++slot) {
        tenSpecific.specific(slot);
        tenCash.cash(slot);
    }
    // No specificEnd here: after the tenth gift the next answer read is the one about stocks.
    tenSpecific.stocks("  NO  ", "NO").cashEnd(1);

    // Screens: the two titles, each gift screen, and the stocks question when it is asked.
    const Case cases[] = {
        {"NONE as the first specific gift skips the stocks question",
         GiftScript().specificEnd(1).cashEnd(1), 4},
        {"NONE as the third specific gift leads to the stocks question",
         GiftScript().specific(1).specific(2).specificEnd(3).stocks("YES", "YES").cashEnd(1), 7},
        {"ten specific gifts need no NONE", tenSpecific, 14},
        {"NONE as the fourth cash gift keeps three",
         GiftScript().specificEnd(1).cash(1).cash(2).cash(3).cashEnd(4), 7},
        {"ten cash gifts need no NONE", tenCash, 13},
        {"NONE in small letters or mixed case ends either list, and is kept as typed",
         GiftScript().specific(1).specificEnd(2, "none").stocks("y", "y").cashEnd(1, "NoNe"), 6},
        {"NONE with a blank or a full stop, a longer word and an empty gift are ordinary gifts",
         GiftScript()
             .specific(1, "NONES")
             .specific(2, "NONE ")
             .specific(3, "NONE.")
             .specific(4, " NONE")
             .gift("specificGift5", "description", {"", "PERSON 5", "OTHER 5"})
             .specificEnd(6)
             .stocks("", "")
             .cash(1, "NON")
             .cash(2, "NONE.")
             .cash(3, "NONE ")
             .cashEnd(4),
         13},
        {"NONE as a beneficiary or an alternate ends nothing",
         GiftScript()
             .specific(1, "CAR", "NONE", "NONE")
             .specificEnd(2)
             .stocks("NO", "NO")
             .gift("cashGift1", "gift", {"$5", "NONE", "NONE"})
             .cashEnd(2),
         7},
    };
    for (const Case& gifts : cases) {
        SCOPED_TRACE(gifts.name);
        ScriptedConsole io;
        AnswerSheet answers;
        io.answer(gifts.script.answers);
        interviewGifts(io.console, answers);
        EXPECT_TRUE(io.everyAnswerRead());
        // An empty answer leaves its field out of the filled ones.
        Rows expectedFilled;
        for (const std::string& field : gifts.script.filled) {
            // An entry always holds "=", so back() has a character to read. One that ends with "="
            // is taken as an empty answer, such as "stocksAnswer=", so no scripted answer may
            // itself end with that sign.
            if (field.back() != '=') {
                expectedFilled.push_back(field);
            }
        }
        EXPECT_EQ(filledFields(answers), expectedFilled);
        // Both titles are held even when a list turns out to be empty, and the stocks question
        // adds no pause.
        EXPECT_EQ(io.sleeper.pauses, (std::vector<std::chrono::milliseconds>{2500ms, 2500ms}));
        // For ten specific gifts this is 2 titles, 10 gifts, the stocks question and 1 cash
        // screen, 14 in all. For ten cash gifts it is 2 titles, 1 specific screen and 10 cash
        // screens, 13 in all.
        EXPECT_EQ(io.screensShown().size(), gifts.screens);
    }
}

TEST(Gifts, EveryGiftScreenIsHeadedWithItsNumber) {
    GiftScript script;
    for (int slot = 1; slot <= 10; ++slot) {
        script.specific(slot);
    }
    script.stocks("NO", "NO");
    for (int slot = 1; slot <= 10; ++slot) {
        script.cash(slot);
    }
    ScriptedConsole io;
    AnswerSheet answers;
    io.answer(script.answers);
    interviewGifts(io.console, answers);

    // Title, ten specific gifts, stocks, title, ten cash gifts; the header is the sixth row.
    const std::vector<Rows> screens = io.screensShown();
    // Stops the test here on a wrong count, because the loop below indexes up to screens[22].
    ASSERT_EQ(screens.size(), 23u);
    for (int slot = 1; slot <= 10; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(screens[static_cast<std::size_t>(slot)].at(5), giftHeader(slot));
        // The cash gifts start at index 13, after title 0, gifts 1 to 10, stocks 11 and title 12,
        // so slot 1 is at 1 + 12.
        EXPECT_EQ(screens[static_cast<std::size_t>(slot + 12)].at(5), giftHeader(slot));
    }
    // Spelled out in full so that the header's form is not checked against giftHeader alone.
    EXPECT_EQ(screens[10].at(5), "===== GIFT # 10 ======");
    // The section ends on the tenth alternate's answer, with no further gift screen after it.
    EXPECT_EQ(screens.back().back(), "YOU ? BACKUP 10");
}

}  // namespace
}  // namespace testamero
