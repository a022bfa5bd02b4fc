/*
 * Turns the gift and residuary answers into paragraphs, each joined into one string and laid out
 * at the copy's width. The caller passes the article number from one print function to the next,
 * and a skipped article hands it back unchanged, so the numbering has no gap. In both gift lists
 * the first slot decides whether there is an article, and a later NONE ends it. The residuary
 * estate instead goes down its tiers and stops at the first substitute tier that is NONE.
 */
#include "document/gift_articles.h"

#include <cstddef>

#include "answers/decision_words.h"
#include "document/article_heading.h"
#include "document/compose.h"
#include "document/paragraph_wrapper.h"

namespace testamero {

namespace {

constexpr std::string_view kTo = " TO ";
constexpr std::string_view kFullStop = ".";
constexpr std::string_view kGiftLapses =
    "   IF THAT PERSON DIES BEFORE ME OR AT THE SAME TIME, THIS GIFT IS TO BECOME PART OF MY "
    "RESIDUARY ESTATE.";
// Starts with its own comma, so it follows the names directly: MY SONS with HALF EACH gives "MY
// SONS, TO BE APPORTIONED RESPECTIVELY AS FOLLOWS: HALF EACH."
constexpr std::string_view kApportioned = ", TO BE APPORTIONED RESPECTIVELY AS FOLLOWS: ";

// Looks at slot 0 alone, so a gift in a later slot behind a NONE there is not printed.
bool hasSpecificGiftsArticle(const AnswerSheet& answers) {
    return !isNone(answers.specificGifts[0].description);
}

bool hasGeneralGiftsArticle(const AnswerSheet& answers) {
    return !isNone(answers.cashGifts[0].gift);
}

// The first slot is never an end: an article is printed only when it holds a gift.
bool endsTheList(std::size_t slot, std::string_view given) {
    return slot > 0 && isNone(given);
}

// One tier's sentence: a single beneficiary takes all when no proportions were typed.
std::string tierSentence(std::string_view opening, const ResiduaryTier& tier) {
    if (tier.proportions.empty()) {
        return join({opening, tier.beneficiaries, kFullStop});
    }
    return join({opening, tier.beneficiaries, kApportioned, tier.proportions, kFullStop});
}

}  // namespace

int printSpecificGiftsArticle(const CopyPrinter& copy, const AnswerSheet& answers,
                              int articleNumber) {
    if (!hasSpecificGiftsArticle(answers)) {
        return articleNumber;
    }
    printArticleHeading(copy.printer, articleNumber, HeadingNumber::FixedText, "SPECIFIC GIFTS: ");
    for (std::size_t slot = 0; slot < answers.specificGifts.size(); ++slot) {
        const SpecificGift& gift = answers.specificGifts[slot];
        // Leaves before anything of this slot is printed. With gifts in slots 0 and 1 and NONE in
        // slot 2, two gifts are printed; when no slot holds NONE, the size of the list ends the
        // loop.
        if (endsTheList(slot, gift.description)) {
            break;
        }
        printParagraph(
            copy, join({"   I LEAVE MY ", gift.description, kTo, gift.beneficiary, kFullStop}));
        if (isNone(gift.alternate)) {
            printParagraph(copy, kGiftLapses);
        } else {
            printParagraph(
                copy, join({"   IF THAT PERSON DIES BEFORE ME OR AT THE SAME TIME, I LEAVE MY ",
                            gift.description, kTo, gift.alternate, kFullStop}));
        }
    }
    // One article however many gifts it holds: number 3 in gives 4 back.
    return articleNumber + 1;
}

int printGeneralGiftsArticle(const CopyPrinter& copy, const AnswerSheet& answers,
                             int articleNumber) {
    if (!hasGeneralGiftsArticle(answers)) {
        return articleNumber;
    }
    printArticleHeading(copy.printer, articleNumber, HeadingNumber::DisplayForm, "GENERAL GIFTS: ");
    for (std::size_t slot = 0; slot < answers.cashGifts.size(); ++slot) {
        const CashGift& gift = answers.cashGifts[slot];
        if (endsTheList(slot, gift.gift)) {
            break;
        }
        printParagraph(copy, join({"   I GIVE ", gift.gift, kTo, gift.beneficiary, kFullStop}));
        if (isNone(gift.alternate)) {
            printParagraph(copy, kGiftLapses);
        } else {
            // "THAT AMOUNT" points back to the paragraph just printed, so the two must stay next
            // to each other.
            printParagraph(
                copy, join({"   IF THAT PERSON DIES BEFORE ME OR AT THE SAME TIME, I GIVE THAT "
                            "AMOUNT TO ",
                            gift.alternate, kFullStop}));
        }
    }
    return articleNumber + 1;
}

int printResiduaryArticle(const CopyPrinter& copy, const AnswerSheet& answers, int articleNumber) {
    printArticleHeading(copy.printer, articleNumber, HeadingNumber::DisplayForm,
                        "RESIDUARY ESTATE: ");
    const auto& tiers = answers.residuary;
    printParagraph(copy, tierSentence("   I WILL THE REMAINDER OF MY PROPERTY TO ", tiers[0]));
    // The third tier's wording builds on the second, so NONE here ends the article even if the
    // third tier holds names.
    if (isNone(tiers[1].beneficiaries)) {
        return articleNumber + 1;
    }
    printParagraph(copy,
                   tierSentence("   IF THAT PERSON (THOSE PERSONS) DIE BEFORE ME OR AT THE SAME "
                                "TIME, I WILL THIS PROPERTY TO ",
                                tiers[1]));
    if (isNone(tiers[2].beneficiaries)) {
        return articleNumber + 1;
    }
    printParagraph(copy,
                   tierSentence("   IF THE PRECEDING PERSONS DIE BEFORE ME OR AT THE SAME TIME, I "
                                "WILL THIS PROPERTY TO ",
                                tiers[2]));
    return articleNumber + 1;
}

}  // namespace testamero
