#include "document/print_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "io/failure.h"
#include "support/memory_printer.h"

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

struct WidthStopCase {
    float width;
    FailureKind kind;
    std::string printed;
};

class WidthStops : public ::testing::TestWithParam<WidthStopCase> {};

TEST_P(WidthStops, AfterTheTitleTheNameAndTheEmptyLine) {
    MemoryPrinterPort port;
    Printer printer(port);
    try {
        printWill(printer, answersFor(GetParam().width, "JOHN Q. PUBLIC"));
        FAIL() << "width " << GetParam().width << " printed a whole copy";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), GetParam().kind);
    }
    EXPECT_EQ(port.bytes, GetParam().printed);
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

// At 40000 the title has 19994 spaces before it and the name (14 characters) 19993. A width so
// large that a centring count reaches 2 to the power 24 stops before anything is printed.
INSTANTIATE_TEST_SUITE_P(
    Table, WidthStops,
    ::testing::Values(WidthStopCase{0, FailureKind::DivisionByZero, kNarrowOpening},
                      WidthStopCase{-5, FailureKind::IllegalFunctionCall, kNarrowOpening},
                      WidthStopCase{0.3f, FailureKind::IllegalFunctionCall, kNarrowOpening},
                      WidthStopCase{40000, FailureKind::Overflow,
                                    channelSpacesThen(19994, "LAST WILL OF") +
                                        channelSpacesThen(19993, "JOHN Q. PUBLIC") + kLineEnd},
                      WidthStopCase{1e8f, FailureKind::Overflow, ""}));

}  // namespace
}  // namespace testamero
