#include "document/print_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "io/failure.h"
#include "support/memory_printer.h"
#include "support/printed_pages.h"
#include "support/test_locale.h"

namespace testamero {
namespace {

using testing::MemoryPrinterPort;

const std::string kLineEnd = "\r\n";

std::string spaces(int count) {
    return std::string(static_cast<std::size_t>(count), ' ');
}

AnswerSheet answersFor(float width, std::string name, std::string address = "1 MAIN ST") {
    AnswerSheet answers;
    answers.printerWidth = width;
    answers.testatorName = std::move(name);
    answers.testatorAddress = std::move(address);
    return answers;
}

std::string printedCopy(const AnswerSheet& answers) {
    MemoryPrinterPort port;
    Printer printer(port);
    printWill(printer, answers);
    return port.bytes;
}

struct CentringCase {
    float width;
    std::string name;
    int titleSpaces;
    int nameSpaces;
};

class Centring : public ::testing::TestWithParam<CentringCase> {};

TEST_P(Centring, TitleAndNameLinesThenAnEmptyLine) {
    const CentringCase& c = GetParam();
    const std::string opening = spaces(c.titleSpaces) + "LAST WILL OF" + kLineEnd +
                                spaces(c.nameSpaces) + c.name + kLineEnd + kLineEnd;
    const std::string bytes = printedCopy(answersFor(c.width, c.name));
    EXPECT_EQ(bytes.substr(0, opening.size()), opening);
}

// Title spaces: width x 0.5 - 6, whole steps only. Name spaces: (width - name length) x 0.5,
// rounded down, none below 1.
INSTANTIATE_TEST_SUITE_P(Table, Centring,
                         ::testing::Values(CentringCase{32, "JOHN Q. PUBLIC", 10, 9},
                                           CentringCase{33, "JOHN Q. PUBLIC", 10, 9},
                                           CentringCase{40, "JOHN Q. PUBLIC", 14, 13},
                                           CentringCase{40, "JOHN Q. PUBLICK", 14, 12},
                                           CentringCase{41, "JOHN Q. PUBLIC", 14, 13},
                                           CentringCase{80, "JOHN QUINCY PUBLICUS", 34, 30},
                                           CentringCase{14, "", 1, 7},
                                           CentringCase{13, "JOHN PUBLICK", 0, 0},
                                           CentringCase{12, "JOHN PUBLICK", 0, 0},
                                           CentringCase{12, "JOHN Q. PUBLIC", 0, 0},
                                           CentringCase{40, "", 14, 20}));

TEST(PrintRun, NameLongerThanTheChannelLineIsPrintedUnchanged) {
    const std::string name(100, 'N');
    const std::string bytes = printedCopy(answersFor(80, name));
    const std::string nameLine =
        name.substr(0, 80) + kLineEnd + name.substr(80) + kLineEnd + kLineEnd;
    const std::size_t afterTitle = (spaces(34) + "LAST WILL OF" + kLineEnd).size();
    EXPECT_EQ(bytes.substr(afterTitle, nameLine.size()), nameLine);
}

struct DeclarationCase {
    const char* name;
    AnswerSheet answers;
    std::string lines;
};

class Declaration : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(Declaration, FollowsTheEmptyLineAndEndsTheCopyWithAFormFeed) {
    const AnswerSheet& answers = GetParam().answers;
    const std::string bytes = printedCopy(answers);
    const std::string emptyLineAfterName = answers.testatorName + kLineEnd + kLineEnd;
    const std::size_t start = bytes.find(emptyLineAfterName);
    ASSERT_NE(start, std::string::npos);
    const std::string rest = bytes.substr(start + emptyLineAfterName.size());
    EXPECT_EQ(rest.substr(0, GetParam().lines.size()), GetParam().lines);
    EXPECT_TRUE(rest.ends_with(kLineEnd + "\f"));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Declaration,
    ::testing::Values(
        DeclarationCase{"Width40", answersFor(40, "JOHN Q. PUBLIC", "1 MAIN ST, SPRINGFIELD"),
                        "   I, JOHN Q. PUBLIC OF 1 MAIN ST, \r\n"
                        "SPRINGFIELD, STATE THAT THIS IS MY \r\n"
                        "LAST WILL, REVOKING ALL PREVIOUS \r\n"
                        "WILLS. \r\n"},
        DeclarationCase{"Width32", answersFor(32, "JOHN Q. PUBLIC", "1 MAIN ST, SPRINGFIELD"),
                        "   I, JOHN Q. PUBLIC OF 1 MAIN \r\n"
                        "ST, SPRINGFIELD, STATE THAT \r\n"
                        "THIS IS MY LAST WILL, REVOKING \r\n"
                        "ALL PREVIOUS WILLS. \r\n"},
        DeclarationCase{"EmptyNameAndAddress", answersFor(80, "", ""),
                        "   I,  OF , STATE THAT THIS IS MY LAST WILL, REVOKING ALL PREVIOUS "
                        "WILLS. \r\n"}),
    [](const ::testing::TestParamInfo<DeclarationCase>& instance) { return instance.param.name; });

TEST(PrintRun, SecondCallPrintsTheSameCopyAgainFromColumnZero) {
    const AnswerSheet answers = answersFor(80, "JOHN Q. PUBLIC");
    MemoryPrinterPort port;
    Printer printer(port);
    printWill(printer, answers);
    const std::string first = port.bytes;
    printWill(printer, answers);
    EXPECT_EQ(port.bytes, first + first);
    EXPECT_TRUE(first.starts_with(spaces(34) + "LAST WILL OF" + kLineEnd));
}

// Each copy is one job to a print queue: begun with the width before its first byte, ended
// after its form feed.
TEST(PrintRun, EachCopyIsFramedFromBeforeTheTitleToAfterTheFormFeed) {
    MemoryPrinterPort port;
    Printer printer(port);
    printWill(printer, answersFor(40.5f, "JOHN Q. PUBLIC"));
    EXPECT_EQ(port.copyWidths, std::vector<float>{40.5f});
    EXPECT_EQ(port.copiesEnded, 1);
    EXPECT_EQ(port.runs.back(), "\f");
    printWill(printer, answersFor(40.5f, "JOHN Q. PUBLIC"));
    EXPECT_EQ(port.copyWidths.size(), 2u);
    EXPECT_EQ(port.copiesEnded, 2);
}

std::string withoutFormFeeds(std::string bytes) {
    std::erase(bytes, '\f');
    return bytes;
}

struct PageCase {
    float width;
    // The paper lines of a block, counted from its SIGNED: line: how many before and after it.
    int signatureBefore;
    int signatureAfter;
    int witnessBefore;
    int witnessAfter;
};

// A will with every article: executors, guardians, both kinds of gifts (the second slot of each
// NONE), the residuary estate, taxes and the executor's powers.
AnswerSheet everyArticle(float width) {
    AnswerSheet answers = answersFor(width, "JOHN Q. PUBLIC");
    answers.sexAnswer = "M";
    answers.executor = "MY WIFE, MARY";
    answers.alternateExecutor = "NONE";
    answers.childCount = 2;
    answers.spouse = "MARY";
    answers.guardian = "MY SISTER JANE";
    answers.alternateGuardian = "NONE";
    answers.specificGifts[0] = {"MY WATCH", "MY SON TOM", "NONE"};
    answers.specificGifts[1].description = "NONE";
    answers.stocksAnswer = "YES";
    answers.cashGifts[0] = {"$500", "MY CHURCH", "NONE"};
    answers.cashGifts[1].gift = "NONE";
    answers.residuary[0].beneficiaries = "MY WIFE, MARY";
    answers.residuary[1].beneficiaries = "NONE";
    return answers;
}

class PagedCopy : public ::testing::TestWithParam<PageCase> {};

// The wide testator's block: two empty lines, SIGNED: and its rule, which fills the channel's
// line and so is followed by an empty line, two empty lines, DATE: and its rule and its empty
// line. The wide witness block: an empty line, the SIGNED:/ADDRESS: line, the rules and their
// empty line, two empty lines, the address rule and its empty line. The stacked blocks have one
// empty line first and no long rows.
TEST_P(PagedCopy, KeepsEachSignatureAndWitnessBlockOnOnePage) {
    const PageCase& c = GetParam();
    AnswerSheet answers = answersFor(c.width, "JOHN Q. PUBLIC");
    answers.sexAnswer = "M";
    answers.executor = "MY WIFE, MARY";
    answers.alternateExecutor = "NONE";
    answers.specificGifts[0].description = "NONE";
    answers.cashGifts[0].gift = "NONE";
    answers.residuary[0].beneficiaries = "MY WIFE, MARY";
    answers.residuary[1].beneficiaries = "NONE";
    const std::string unpaged = printedCopy(answers);

    int blocksMoved = 0;
    int copiesEndedOnAFullPage = 0;
    for (int linesPerPage = 12; linesPerPage <= 70; ++linesPerPage) {
        SCOPED_TRACE("pages of " + std::to_string(linesPerPage) + " lines");
        MemoryPrinterPort port;
        port.linesPerPage = linesPerPage;
        Printer printer(port);
        printWill(printer, answers);
        EXPECT_EQ(withoutFormFeeds(port.bytes), withoutFormFeeds(unpaged));
        const bool endsWithFormFeed = port.bytes.ends_with('\f');
        blocksMoved += static_cast<int>(std::count(port.bytes.begin(), port.bytes.end(), '\f')) -
                       (endsWithFormFeed ? 1 : 0);
        copiesEndedOnAFullPage += endsWithFormFeed ? 0 : 1;

        // Each paper line with the number of its page; no page is an empty sheet.
        std::vector<std::pair<std::size_t, std::string>> lines;
        const auto pages = testing::expectedPages(port.bytes, linesPerPage);
        for (std::size_t page = 0; page < pages.size(); ++page) {
            EXPECT_FALSE(pages[page].empty()) << "page " << page + 1;
            for (const std::string& line : pages[page]) {
                lines.emplace_back(page, line);
            }
        }
        for (std::size_t page = 0; page + 1 < pages.size(); ++page) {
            EXPECT_FALSE(testing::isHeadingLine(pages[page].back())) << pages[page].back();
        }
        int blocks = 0;
        for (std::size_t at = 0; at < lines.size(); ++at) {
            const std::string& text = lines[at].second;
            if (!text.ends_with("SIGNED:") && !text.starts_with("SIGNED:")) {
                continue;
            }
            const bool testator = blocks++ == 0;
            const auto first =
                at - static_cast<std::size_t>(testator ? c.signatureBefore : c.witnessBefore);
            const auto last =
                at + static_cast<std::size_t>(testator ? c.signatureAfter : c.witnessAfter);
            ASSERT_LT(last, lines.size());
            EXPECT_EQ(lines[first].first, lines[last].first) << "block at line " << at;
        }
        EXPECT_EQ(blocks, 4);
    }
    // Some page lengths must have pushed a block onto a new page, and some must have ended the
    // copy on a page's last line, or the cases were not tried.
    EXPECT_GT(blocksMoved, 0);
    EXPECT_GT(copiesEndedOnAFullPage, 0);
}
INSTANTIATE_TEST_SUITE_P(Widths, PagedCopy,
                         ::testing::Values(PageCase{80, 2, 7, 1, 6}, PageCase{32, 1, 4, 1, 6},
                                           PageCase{40, 1, 4, 1, 6}));

// Every heading, put by the page's length at the foot of the first page: it goes to the next
// page with the first line of its text, the lines before it stay where they were, and the
// bytes are the copy's with one form feed more.
TEST(PagedCopy, HeadingAtTheFootOfAPageGoesToTheNextWithItsText) {
    for (const float width : {80.0F, 32.0F}) {
        const std::string unpaged = printedCopy(everyArticle(width));
        const auto lines = testing::paperLines(unpaged);
        int headings = 0;
        for (std::size_t at = 1; at < lines.size(); ++at) {
            const std::string text = testing::textOf(lines[at]);
            if (!testing::isHeadingLine(text)) {
                continue;
            }
            ++headings;
            SCOPED_TRACE(text + " at width " + std::to_string(width));
            MemoryPrinterPort port;
            port.linesPerPage = static_cast<int>(at) + 1;
            Printer printer(port);
            printWill(printer, everyArticle(width));
            std::string before;
            for (std::size_t line = 0; line < at; ++line) {
                before += lines[line];
            }
            EXPECT_EQ(port.bytes.substr(0, before.size() + 1), before + "\f");
            EXPECT_EQ(port.bytes.substr(before.size() + 1, lines[at].size()), lines[at]);
        }
        // The seven articles' headings and the witnesses'.
        EXPECT_EQ(headings, 8) << width;
    }
}

// A printer that takes the bytes as they come gets the copy unchanged, however long it is.
TEST(PagedCopy, StreamWithNoPagesGetsNoFormFeedBeforeTheLast) {
    const std::string bytes = printedCopy(answersFor(80, "JOHN Q. PUBLIC"));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 1);
    EXPECT_TRUE(bytes.ends_with("\f"));
}

struct WidthStopCase {
    float width;
    FailureKind kind;
    std::string printed;
};

class WidthStops : public ::testing::TestWithParam<WidthStopCase> {};

void expectTheWidthStop(const WidthStopCase& stop, bool oneByteAtATime) {
    MemoryPrinterPort port;
    port.oneByteAtATime = oneByteAtATime;
    Printer printer(port);
    try {
        printWill(printer, answersFor(stop.width, "JOHN Q. PUBLIC"));
        FAIL() << "width " << stop.width << " printed a whole copy";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), stop.kind);
    }
    EXPECT_EQ(port.bytes, stop.printed);
}

TEST_P(WidthStops, AfterTheTitleTheNameAndTheEmptyLine) {
    expectTheWidthStop(GetParam(), true);
}

// A printer that takes runs holds the copy's lines until the copy ends; they are on paper all
// the same when the copy stops for its width.
TEST_P(WidthStops, AfterTheTitleTheNameAndTheEmptyLineOnAPrinterThatTakesRuns) {
    expectTheWidthStop(GetParam(), false);
}

// Spaces in runs of 80 fill the channel's line, which ends it by itself; a title or name that
// does not fit in what is left of a line goes to the next.
std::string channelSpacesThen(int count, const std::string& line) {
    std::string bytes;
    for (int full = 0; full < count / 80; ++full) {
        bytes += spaces(80) + kLineEnd;
    }
    return bytes + spaces(count % 80) + kLineEnd + line + kLineEnd;
}

const std::string kNarrowOpening =
    "LAST WILL OF" + kLineEnd + "JOHN Q. PUBLIC" + kLineEnd + kLineEnd;

// At widths 1 and 2 no line of the declaration can take its first letter. At 40000 the title has
// 19994 spaces before it and the name (14 characters) 19993. A width so large that a centring
// count reaches 2 to the power 24 stops before anything is printed.
INSTANTIATE_TEST_SUITE_P(
    Table, WidthStops,
    ::testing::Values(WidthStopCase{0, FailureKind::DivisionByZero, kNarrowOpening},
                      WidthStopCase{-5, FailureKind::IllegalFunctionCall, kNarrowOpening},
                      WidthStopCase{0.3f, FailureKind::IllegalFunctionCall, kNarrowOpening},
                      WidthStopCase{40000, FailureKind::Overflow,
                                    channelSpacesThen(19994, "LAST WILL OF") +
                                        channelSpacesThen(19993, "JOHN Q. PUBLIC") + kLineEnd},
                      WidthStopCase{1, FailureKind::IllegalFunctionCall, kNarrowOpening},
                      WidthStopCase{2, FailureKind::IllegalFunctionCall, kNarrowOpening},
                      WidthStopCase{1e8f, FailureKind::Overflow, ""}));

// The printer refusing a byte of the held lines came before the width stopped the copy, so that
// is the failure reported, from the operation of the refused byte.
TEST(PrintRun, PrinterFailureAmongTheHeldLinesComesBeforeTheWidthsFailure) {
    MemoryPrinterPort port;
    port.oneByteAtATime = false;
    port.failOnAttempt = 20;
    Printer printer(port);
    try {
        printWill(printer, answersFor(0, "JOHN Q. PUBLIC"));
        FAIL() << "the copy did not stop";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::DeviceFault);
        ASSERT_TRUE(failure.location().has_value());
        EXPECT_EQ(formatLocation(*failure.location()), "0002:0010");
    }
    EXPECT_EQ(port.bytes, kNarrowOpening.substr(0, 19));
}

}  // namespace
}  // namespace testamero

namespace testamero {
namespace {

// A name in UTF-8 is centred by its letters, as an ASCII name of as many letters is; a
// double-width letter counts two columns.
TEST(PrintRun, AUtf8NameIsCentredByItsLetters) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    const std::string ascii = "JOSE UMIT LUKASZ";
    const std::string letters = "JOS\xc3\x89 \xc3\x9cMIT \xc5\x81UKASZ";
    for (const float width : {32.0f, 40.0f, 80.0f}) {
        SCOPED_TRACE(width);
        const std::string asciiCopy = printedCopy(answersFor(width, ascii));
        const std::string lettersCopy = printedCopy(answersFor(width, letters));
        const std::size_t asciiSpaces = asciiCopy.find(ascii) - asciiCopy.find(kLineEnd) - 2;
        EXPECT_EQ(lettersCopy.find(letters) - lettersCopy.find(kLineEnd) - 2, asciiSpaces);
    }
    // Eight columns at width 40: (40 - 8) x 0.5.
    const std::string yamada = "\xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa\xe9\x83\x8e";
    const std::string copy = printedCopy(answersFor(40, yamada));
    EXPECT_NE(copy.find(kLineEnd + spaces(16) + yamada + kLineEnd), std::string::npos);
}

}  // namespace
}  // namespace testamero
