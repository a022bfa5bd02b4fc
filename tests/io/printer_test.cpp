#include "io/printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "io/failure.h"
#include "support/memory_printer.h"
#include "support/test_locale.h"

namespace testamero {
namespace {

using testing::MemoryPrinterPort;

struct Operation {
    enum Kind { Line, Text, Number, FormFeed, KeepTogether } kind;
    std::string text;
    float number = 0;
};

Operation line(std::string text) {
    return {Operation::Line, std::move(text)};
}
Operation text(std::string text) {
    return {Operation::Text, std::move(text)};
}
Operation number(float value) {
    return {Operation::Number, "", value};
}
Operation formFeed() {
    return {Operation::FormFeed, ""};
}
Operation keepTogether(int lines) {
    return {Operation::KeepTogether, "", static_cast<float>(lines)};
}

void perform(Printer& printer, const std::vector<Operation>& operations) {
    for (const Operation& op : operations) {
        switch (op.kind) {
            case Operation::Line:
                printer.printLine(op.text);
                break;
            case Operation::Text:
                printer.printText(op.text);
                break;
            case Operation::Number:
                printer.printNumber(op.number);
                break;
            case Operation::FormFeed:
                printer.formFeed();
                break;
            case Operation::KeepTogether:
                printer.keepLinesTogether(static_cast<int>(op.number));
                break;
        }
    }
}

std::string repeated(int count, char c) {
    return std::string(static_cast<std::size_t>(count), c);
}

const std::string kLineEnd = "\r\n";

struct ChannelCase {
    const char* name;
    std::vector<Operation> operations;
    std::string bytes;
};

class PrinterChannel : public ::testing::TestWithParam<ChannelCase> {};

// Ending the copy sends the line that the operations left open.
TEST_P(PrinterChannel, SendsTheseBytes) {
    MemoryPrinterPort port;
    Printer printer(port);
    perform(printer, GetParam().operations);
    printer.endCopy();
    EXPECT_EQ(port.bytes, GetParam().bytes);
}

std::vector<Operation> spacesThen(int spaces, Operation last) {
    std::vector<Operation> operations(static_cast<std::size_t>(spaces), text(" "));
    operations.push_back(std::move(last));
    return operations;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrinterChannel,
    ::testing::Values(ChannelCase{"TitleAfterThirtyFourSpaces",
                                  spacesThen(34, line("LAST WILL OF")),
                                  repeated(34, ' ') + "LAST WILL OF" + kLineEnd},
                      ChannelCase{"EightyCharactersGiveAnEmptyLineAfter",
                                  {line(repeated(80, 'A'))},
                                  repeated(80, 'A') + kLineEnd + kLineEnd},
                      ChannelCase{"FortyBlanksThenFortyCharacters",
                                  {text(repeated(40, ' ')), line(repeated(40, 'B'))},
                                  repeated(40, ' ') + repeated(40, 'B') + kLineEnd + kLineEnd},
                      ChannelCase{"SeventyNineCharacters",
                                  {line(repeated(79, 'A'))},
                                  repeated(79, 'A') + kLineEnd},
                      ChannelCase{"HundredCharactersBreakAfterTheEightieth",
                                  {line(repeated(100, 'A'))},
                                  repeated(80, 'A') + kLineEnd + repeated(20, 'A') + kLineEnd},
                      ChannelCase{"NumberThenText",
                                  {number(3), line(". GENERAL GIFTS: ")},
                                  " 3 . GENERAL GIFTS: " + kLineEnd},
                      ChannelCase{"TextThatDoesNotFitStartsANewLine",
                                  {text(repeated(46, 'A')), text(repeated(40, 'B'))},
                                  repeated(46, 'A') + kLineEnd + repeated(40, 'B')},
                      ChannelCase{"TextThatFitsStaysOnTheLine",
                                  {text(repeated(46, 'A')), text(repeated(34, 'B'))},
                                  repeated(46, 'A') + repeated(34, 'B') + kLineEnd},
                      ChannelCase{"EightyCharactersAfterOneGoToANewLine",
                                  {text("A"), line(repeated(80, 'B'))},
                                  "A" + kLineEnd + repeated(80, 'B') + kLineEnd + kLineEnd},
                      ChannelCase{"ItemLongerThanEightyIsNeverMoved",
                                  {text(repeated(10, 'A')), line(repeated(100, 'B'))},
                                  repeated(10, 'A') + repeated(70, 'B') + kLineEnd +
                                      repeated(30, 'B') + kLineEnd},
                      ChannelCase{"CarriageReturnInATextGetsItsLineFeedAndEndsTheLine",
                                  {text("AB\rC"), text(repeated(79, 'D'))},
                                  "AB" + kLineEnd + "C" + repeated(79, 'D') + kLineEnd},
                      ChannelCase{"NumberIsFittedWithItsTrailingBlank",
                                  {text(repeated(77, 'A')), number(10)},
                                  repeated(77, 'A') + kLineEnd + " 10 "},
                      ChannelCase{"BackspaceIsSentButNotCounted",
                                  {line(repeated(79, 'A') + "\b" + "B")},
                                  repeated(79, 'A') + "\bB" + kLineEnd + kLineEnd},
                      ChannelCase{"FormFeedAfterALineEndThenTextAtColumnZero",
                                  {line("A"), formFeed(), text(repeated(80, 'B'))},
                                  "A" + kLineEnd + "\f" + repeated(80, 'B') + kLineEnd},
                      ChannelCase{"FormFeedLeavesTheColumnCount",
                                  {text("ABC"), formFeed(), text(repeated(78, 'D'))},
                                  "ABC\f" + kLineEnd + repeated(78, 'D')},
                      ChannelCase{"BytesAbove127ArePrintable",
                                  {text(repeated(80, '\xe9'))},
                                  repeated(80, '\xe9') + kLineEnd},
                      ChannelCase{"EmptyLine", {line("")}, kLineEnd},
                      ChannelCase{"NegativeFraction", {number(-0.5f)}, "-.5 "}),
    [](const ::testing::TestParamInfo<ChannelCase>& instance) { return instance.param.name; });

// The port gets each printer line as one run, however many items made it, so a printer file is
// written once a line rather than once an item; the form feed goes with the line it ends.
TEST(PrinterChannelRuns, EachLineIsOneRunHoweverManyItemsMadeIt) {
    MemoryPrinterPort port;
    Printer printer(port);
    perform(printer, std::vector<Operation>(34, text(" ")));
    printer.printNumber(3);
    EXPECT_TRUE(port.runs.empty()) << "an item reached the port before its line was ended";
    printer.printLine("LAST WILL OF");
    printer.printText(repeated(70, 'A'));
    printer.printLine("0123456789AB");
    printer.printLine(repeated(85, 'B'));
    printer.printText("ABC");
    printer.formFeed();
    printer.formFeed();
    EXPECT_EQ(port.runs, (std::vector<std::string>{
                             repeated(34, ' ') + " 3 LAST WILL OF" + kLineEnd,
                             repeated(70, 'A') + kLineEnd + "0123456789AB" + kLineEnd,
                             repeated(80, 'B') + kLineEnd + "BBBBB" + kLineEnd, "ABC\f", "\f"}));
}

// A line of a great many items is handed over at the line ends the channel makes by itself
// once its run is long, rather than kept whole until the line is printed.
TEST(PrinterChannelRuns, VeryLongLineGoesOutAtTheChannelsOwnLineEnds) {
    MemoryPrinterPort port;
    Printer printer(port);
    const int spaces = 3 * static_cast<int>(Printer::kLongestRun);
    perform(printer, spacesThen(spaces, line("")));
    ASSERT_GT(port.runs.size(), 2u);
    for (const std::string& run : port.runs) {
        EXPECT_LT(run.size(), Printer::kLongestRun + Printer::kLineWidth + kLineEnd.size());
        EXPECT_TRUE(run.ends_with(kLineEnd));
    }
    std::string expected;
    for (int full = 0; full < spaces / Printer::kLineWidth; ++full) {
        expected += repeated(Printer::kLineWidth, ' ') + kLineEnd;
    }
    expected += repeated(spaces % Printer::kLineWidth, ' ') + kLineEnd;
    EXPECT_EQ(port.bytes, expected);
}

// After part of a long line has gone out, a byte refused later in it is still reported from
// the operation it came from, with everything before it sent.
TEST(PrinterChannelRuns, RefusalAfterPartOfALongLineWentOut) {
    MemoryPrinterPort port;
    const auto refused = static_cast<long>(2 * Printer::kLongestRun);
    port.failOnAttempt = refused;
    Printer printer(port);
    const std::string text = repeated(3 * static_cast<int>(Printer::kLongestRun), 'B');
    try {
        printer.printText(" ");
        printer.printLine(text);
        FAIL() << "the refused byte was not reported";
    } catch (const Failure& failure) {
        ASSERT_TRUE(failure.location().has_value());
        EXPECT_EQ(formatLocation(*failure.location()), "0002:0010");
    }
    ASSERT_GT(port.runs.size(), 1u);
    const std::string line = " " + text;
    std::string sent;
    for (std::size_t from = 0; from < line.size(); from += Printer::kLineWidth) {
        sent += line.substr(from, Printer::kLineWidth) + kLineEnd;
    }
    EXPECT_EQ(port.bytes, sent.substr(0, static_cast<std::size_t>(refused - 1)));
}

// The copy's last line goes to the printer before the printer is asked to finish the copy.
TEST(PrinterChannelRuns, EndingTheCopySendsTheOpenLineFirst) {
    MemoryPrinterPort port;
    Printer printer(port);
    printer.printText("AB");
    printer.endCopy();
    EXPECT_EQ(port.runs, std::vector<std::string>{"AB"});
    EXPECT_EQ(port.copiesEnded, 1);

    MemoryPrinterPort refusing;
    refusing.failOnAttempt = 2;
    Printer refused(refusing);
    refused.printText("AB");
    try {
        refused.endCopy();
        FAIL() << "the refused byte was not reported";
    } catch (const Failure& failure) {
        ASSERT_TRUE(failure.location().has_value());
        EXPECT_EQ(formatLocation(*failure.location()), "0002:0020");
    }
    EXPECT_EQ(refusing.bytes, "A");
    EXPECT_EQ(refusing.copiesEnded, 0);
}

// Within a copy, a printer that takes runs gets several lines at once: at the first line end
// once a run is long, when a page is ejected, and at the copy's end. Outside a copy, and on a
// printer that takes a byte at a time, each line goes as it is ended.
TEST(PrinterChannelRuns, WithinACopyAPrinterThatTakesRunsGetsSeveralLinesAtOnce) {
    MemoryPrinterPort port;
    port.oneByteAtATime = false;
    Printer printer(port);
    printer.printLine("BEFORE");
    EXPECT_EQ(port.runs, std::vector<std::string>{"BEFORE" + kLineEnd});

    port.runs.clear();
    port.bytes.clear();
    printer.beginCopy(80);
    const std::string row = repeated(60, 'R');
    const auto rows = static_cast<int>(Printer::kLongestRun / (row.size() + kLineEnd.size())) + 2;
    std::string copy;
    for (int each = 0; each < rows; ++each) {
        printer.printLine(row);
        copy += row + kLineEnd;
    }
    printer.printText("END");
    ASSERT_EQ(port.runs.size(), 1u);
    EXPECT_GE(port.runs.front().size(), Printer::kLongestRun);
    EXPECT_LT(port.runs.front().size(), Printer::kLongestRun + row.size() + kLineEnd.size());
    EXPECT_TRUE(port.runs.front().ends_with(kLineEnd));
    printer.formFeed();
    printer.printLine("AFTER THE PAGE");
    printer.endCopy();
    EXPECT_EQ(port.runs.size(), 3u);
    EXPECT_EQ(port.runs.back(), "AFTER THE PAGE" + kLineEnd);
    EXPECT_EQ(port.bytes, copy + "END\f" + "AFTER THE PAGE" + kLineEnd);

    port.runs.clear();
    printer.printLine("AFTER THE COPY");
    EXPECT_EQ(port.runs, std::vector<std::string>{"AFTER THE COPY" + kLineEnd});

    MemoryPrinterPort byteAtATime;
    Printer linePrinter(byteAtATime);
    linePrinter.beginCopy(80);
    linePrinter.printLine("A");
    linePrinter.printLine("B");
    EXPECT_EQ(byteAtATime.runs, (std::vector<std::string>{"A" + kLineEnd, "B" + kLineEnd}));
}

// A byte the printer refuses, counted from 1, and the location its failure is reported from.
struct RefusalCase {
    const char* name;
    long refused;
    const char* location;
};

class PrinterRefusalInHeldLines : public ::testing::TestWithParam<RefusalCase> {};

// Lines held for one run are sent by the form feed; a byte refused in any of them is reported
// from the operation it came from, with exactly the bytes before it on paper.
TEST_P(PrinterRefusalInHeldLines, ReportsTheOperationOfTheRefusedByte) {
    MemoryPrinterPort port;
    port.oneByteAtATime = false;
    port.failOnAttempt = GetParam().refused;
    Printer printer(port);
    printer.beginCopy(80);
    try {
        printer.printText(" ");
        printer.printNumber(3);
        printer.printLine("AB");
        printer.printLine("CD");
        EXPECT_TRUE(port.runs.empty()) << "a held line reached the port";
        printer.formFeed();
        FAIL() << "the refused byte was not reported";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::DeviceFault);
        ASSERT_TRUE(failure.location().has_value());
        EXPECT_EQ(formatLocation(*failure.location()), GetParam().location);
    }
    EXPECT_EQ(port.runs.size(), 1u);
    EXPECT_EQ(port.bytes, std::string("  3 AB\r\nCD\r\n\f")
                              .substr(0, static_cast<std::size_t>(GetParam().refused - 1)));
}

INSTANTIATE_TEST_SUITE_P(Table, PrinterRefusalInHeldLines,
                         ::testing::Values(RefusalCase{"Text", 1, "0002:0020"},
                                           RefusalCase{"Number", 3, "0002:0030"},
                                           RefusalCase{"FirstLine", 5, "0002:0010"},
                                           RefusalCase{"SecondLinesLineFeed", 12, "0002:0010"},
                                           RefusalCase{"FormFeed", 13, "0002:0040"}),
                         [](const ::testing::TestParamInfo<RefusalCase>& each) {
                             return each.param.name;
                         });

TEST(PrinterChannelState, ColumnCountLastsUntilRestart) {
    MemoryPrinterPort port;
    Printer printer(port);
    printer.printText("ABC");
    printer.formFeed();
    printer.printText(repeated(78, 'D'));
    printer.endCopy();
    EXPECT_EQ(port.bytes, "ABC\f" + kLineEnd + repeated(78, 'D'));

    port.bytes.clear();
    printer.restart();
    printer.printText(repeated(80, 'E'));
    printer.endCopy();
    EXPECT_EQ(port.reopens, 1);
    EXPECT_EQ(port.bytes, repeated(80, 'E') + kLineEnd);
}

// The copy that was cut is printed again whole, so the part of a line gathered before it is
// never sent, to the old printer or to the new one.
TEST(PrinterChannelState, RestartAndSwitchingDropTheOpenLine) {
    MemoryPrinterPort port;
    MemoryPrinterPort file;
    Printer printer(port);
    printer.printText("AB");
    printer.restart();
    printer.printLine("CD");
    printer.printText("EF");
    printer.switchTo(file);
    printer.printLine("GH");
    EXPECT_EQ(port.bytes, "CD" + kLineEnd);
    EXPECT_EQ(file.bytes, "GH" + kLineEnd);
    // The printer left behind is told, so that it can clear up what a failed copy left.
    EXPECT_EQ(port.leaves, 1);
    EXPECT_EQ(file.leaves, 0);
}

struct PageCase {
    const char* name;
    // What the printer says of its pages; nothing for a stream.
    std::optional<int> linesPerPage;
    std::vector<Operation> operations;
    std::string bytes;
};

class PrinterPages : public ::testing::TestWithParam<PageCase> {};

// The channel counts the lines on paper against the printer's page: it starts a new page before
// lines that would not fit, and leaves out a form feed right after a page's last line, where a
// printer that makes pages has already gone on to the next one.
TEST_P(PrinterPages, SendsTheseBytes) {
    MemoryPrinterPort port;
    port.linesPerPage = GetParam().linesPerPage;
    Printer printer(port);
    printer.beginCopy(80);
    perform(printer, GetParam().operations);
    printer.endCopy();
    EXPECT_EQ(port.bytes, GetParam().bytes);
}

const std::string kThreeLines = "A" + kLineEnd + "B" + kLineEnd + "C" + kLineEnd;

INSTANTIATE_TEST_SUITE_P(
    Table, PrinterPages,
    ::testing::Values(PageCase{"FormFeedAfterAFullPageIsLeftOut",
                               3,
                               {line("A"), line("B"), line("C"), formFeed()},
                               kThreeLines},
                      PageCase{"FormFeedOnAStreamIsAlwaysSent",
                               std::nullopt,
                               {line("A"), line("B"), line("C"), formFeed()},
                               kThreeLines + "\f"},
                      PageCase{"FormFeedAfterPartOfAPage",
                               3,
                               {line("A"), line("B"), formFeed()},
                               "A" + kLineEnd + "B" + kLineEnd + "\f"},
                      PageCase{"FormFeedAfterTextOnTheNextPage",
                               3,
                               {line("A"), line("B"), line("C"), text("D"), formFeed()},
                               kThreeLines + "D\f"},
                      // A form feed at the top of a page asks for the empty sheet.
                      PageCase{"SecondFormFeedAfterAFullPageEjectsTheEmptyPage",
                               3,
                               {line("A"), line("B"), line("C"), formFeed(), formFeed(), line("D")},
                               kThreeLines + "\f" + "D" + kLineEnd},
                      PageCase{"PagesCountOnAfterAFormFeed",
                               3,
                               {line("A"), formFeed(), line("B"), line("C"), line("D"), formFeed()},
                               "A" + kLineEnd + "\fB" + kLineEnd + "C" + kLineEnd + "D" + kLineEnd},
                      PageCase{"LineEndTheChannelMakesIsALineOnThePage",
                               3,
                               {line(repeated(80, 'A')), line("B"), formFeed()},
                               repeated(80, 'A') + kLineEnd + kLineEnd + "B" + kLineEnd},
                      // The line after a page's last one is on the next page, even when it is
                      // empty or only the line end of an item that filled the page.
                      PageCase{"FormFeedAfterAnEmptyLineOnTheNextPage",
                               3,
                               {line("A"), line("B"), line("C"), line(""), formFeed()},
                               kThreeLines + kLineEnd + "\f"},
                      PageCase{"FormFeedAfterTheLineEndOfAnItemThatFilledThePage",
                               3,
                               {line("A"), line("B"), line(repeated(80, 'C')), formFeed()},
                               "A" + kLineEnd + "B" + kLineEnd + repeated(80, 'C') + kLineEnd +
                                   kLineEnd + "\f"},
                      PageCase{"CarriageReturnInATextIsALineOnThePage",
                               3,
                               {text("A\rB"), line(""), line("C"), formFeed()},
                               "A" + kLineEnd + "B" + kLineEnd + "C" + kLineEnd},
                      PageCase{"LinesThatFitStayOnThePage",
                               5,
                               {line("A"), line("B"), keepTogether(3), line("C")},
                               "A" + kLineEnd + "B" + kLineEnd + "C" + kLineEnd},
                      PageCase{"LinesThatDoNotFitGoToANewPage",
                               5,
                               {line("A"), line("B"), keepTogether(4), line("C")},
                               "A" + kLineEnd + "B" + kLineEnd + "\fC" + kLineEnd},
                      PageCase{"LinesAtTheTopOfAPageStayThere",
                               3,
                               {line("A"), line("B"), line("C"), keepTogether(9), line("D")},
                               kThreeLines + "D" + kLineEnd},
                      PageCase{"OpenLineIsSentBeforeTheNewPage",
                               2,
                               {line("A"), text("B"), keepTogether(2), line("C")},
                               "A" + kLineEnd + "B\fC" + kLineEnd},
                      PageCase{"StreamGetsNoNewPageForLinesThatDoNotFit",
                               std::nullopt,
                               {line("A"), keepTogether(1000), line("B")},
                               "A" + kLineEnd + "B" + kLineEnd}),
    [](const ::testing::TestParamInfo<PageCase>& each) { return each.param.name; });

// Every page starts afresh with each copy, whatever the copy before it left.
TEST(PrinterPagesPerCopy, EachCopyCountsFromTheTopOfAPage) {
    MemoryPrinterPort port;
    port.linesPerPage = 3;
    Printer printer(port);
    printer.beginCopy(80);
    perform(printer, {line("A"), line("B")});
    printer.endCopy();
    printer.beginCopy(80);
    perform(printer, {line("C"), line("D"), line("E"), formFeed()});
    printer.endCopy();
    EXPECT_EQ(port.bytes,
              "A" + kLineEnd + "B" + kLineEnd + "C" + kLineEnd + "D" + kLineEnd + "E" + kLineEnd);
}

// The lines on paper a row is counted as, before it is printed, are the line ends the channel
// writes for it: rows of single spaces (as centring and indenting send them) and a text that is
// sent where it stands.
TEST(PrinterPaperLines, AgreeWithTheLineEndsTheChannelWrites) {
    for (int spaces = 0; spaces <= 2 * Printer::kLineWidth; ++spaces) {
        for (std::size_t length = 0; length <= 250; ++length) {
            const int column = spaces % Printer::kLineWidth;
            const auto room = static_cast<std::size_t>(Printer::kLineWidth - column);
            if (column != 0 && length > room &&
                length <= static_cast<std::size_t>(Printer::kLineWidth)) {
                continue;
            }
            MemoryPrinterPort port;
            Printer printer(port);
            perform(printer, spacesThen(spaces, line(std::string(length, 'A'))));
            const auto lineEnds = std::count(port.bytes.begin(), port.bytes.end(), '\n');
            ASSERT_EQ(lineEnds, Printer::paperLinesFor(static_cast<std::size_t>(spaces) + length))
                << spaces << " spaces and " << length << " characters";
        }
    }
}

struct FaultCase {
    PrinterAnswer answer;
    FailureKind kind;
};

class PrinterFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PrinterFaults, RefusedByteStopsTheChannelWithNothingSentAfterIt) {
    for (long refused = 1; refused <= 7; ++refused) {
        MemoryPrinterPort port;
        port.failOnAttempt = refused;
        port.failure = GetParam().answer;
        Printer printer(port);
        try {
            printer.printText("AB");
            printer.printLine("CD");
            printer.formFeed();
            FAIL() << "no failure at attempt " << refused;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.kind(), GetParam().kind);
            EXPECT_TRUE(failure.location().has_value());
        }
        EXPECT_EQ(port.bytes,
                  std::string("ABCD\r\n\f").substr(0, static_cast<std::size_t>(refused - 1)));
        EXPECT_EQ(port.attempts, refused);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrinterFaults,
    ::testing::Values(FaultCase{PrinterAnswer::OutOfPaper, FailureKind::OutOfPaper},
                      FaultCase{PrinterAnswer::Fault, FailureKind::DeviceFault},
                      FaultCase{PrinterAnswer::Timeout, FailureKind::DeviceTimeout}));

TEST(PrinterFaultLocation, TellsWhichOperationFailed) {
    std::vector<std::string> locations;
    // printText's byte, the number's first byte, printLine's line end, and the form feed.
    for (const long refused : {1, 2, 5, 7}) {
        MemoryPrinterPort port;
        port.failOnAttempt = refused;
        Printer printer(port);
        try {
            printer.printText("A");
            printer.printNumber(1);
            printer.printLine("");
            printer.formFeed();
        } catch (const Failure& failure) {
            locations.push_back(formatLocation(*failure.location()));
        }
    }
    ASSERT_EQ(locations.size(), 4u);
    for (std::size_t i = 0; i < locations.size(); ++i) {
        for (std::size_t j = i + 1; j < locations.size(); ++j) {
            EXPECT_NE(locations[i], locations[j]);
        }
    }
}

class PrinterRefusalInALine : public ::testing::TestWithParam<RefusalCase> {};

// A line of centring spaces, a number and a text reaches the port as one run; the byte that the
// printer refuses is reported from the operation it came from, with the bytes before it sent.
TEST_P(PrinterRefusalInALine, ReportsTheOperationOfTheRefusedByte) {
    MemoryPrinterPort port;
    port.failOnAttempt = GetParam().refused;
    Printer printer(port);
    try {
        printer.printText(" ");
        printer.printText(" ");
        printer.printNumber(3);
        printer.printLine("AB");
        FAIL() << "the refused byte was not reported";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::DeviceFault);
        ASSERT_TRUE(failure.location().has_value());
        EXPECT_EQ(formatLocation(*failure.location()), GetParam().location);
    }
    EXPECT_EQ(port.runs.size(), 1u);
    EXPECT_EQ(
        port.bytes,
        std::string("   3 AB\r\n").substr(0, static_cast<std::size_t>(GetParam().refused - 1)));
}

INSTANTIATE_TEST_SUITE_P(Table, PrinterRefusalInALine,
                         ::testing::Values(RefusalCase{"FirstSpace", 1, "0002:0020"},
                                           RefusalCase{"SecondSpace", 2, "0002:0020"},
                                           RefusalCase{"NumbersSignPosition", 3, "0002:0030"},
                                           RefusalCase{"NumbersTrailingBlank", 5, "0002:0030"},
                                           RefusalCase{"TextOfTheLine", 6, "0002:0010"},
                                           RefusalCase{"LineFeedOfTheLineEnd", 9, "0002:0010"}),
                         [](const ::testing::TestParamInfo<RefusalCase>& each) {
                             return each.param.name;
                         });

TEST(PrinterUnavailable, FirstOperationFailsBeforeAnyByteIsSent) {
    MemoryPrinterPort port;
    port.present = false;
    Printer printer(port);
    try {
        printer.printText("A");
        FAIL() << "an absent printer took a byte";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::DeviceUnavailable);
    }
    EXPECT_EQ(port.attempts, 0);
}

struct CopyFrameCase {
    const char* name;
    bool refusedAtEnd;
    PrinterAnswer answer;
    FailureKind kind;
    const char* location;
};

class PrinterCopyFrame : public ::testing::TestWithParam<CopyFrameCase> {};

// A printer that refuses a copy when it begins or ends stops the copy like a refused byte, from
// a location of its own; a copy refused at its start sends nothing.
TEST_P(PrinterCopyFrame, RefusalStopsTheCopyFromItsOwnLocation) {
    MemoryPrinterPort port;
    (GetParam().refusedAtEnd ? port.endCopyAnswer : port.beginCopyAnswer) = GetParam().answer;
    Printer printer(port);
    try {
        printer.beginCopy(80);
        printer.printLine("LAST WILL OF");
        printer.formFeed();
        printer.endCopy();
        FAIL() << "the refusal was not reported";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), GetParam().kind);
        ASSERT_TRUE(failure.location().has_value());
        EXPECT_EQ(formatLocation(*failure.location()), GetParam().location);
    }
    EXPECT_EQ(port.bytes, GetParam().refusedAtEnd ? "LAST WILL OF" + kLineEnd + "\f" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrinterCopyFrame,
    ::testing::Values(CopyFrameCase{"FaultAtBegin", false, PrinterAnswer::Fault,
                                    FailureKind::DeviceFault, "0002:0050"},
                      CopyFrameCase{"FaultAtEnd", true, PrinterAnswer::Fault,
                                    FailureKind::DeviceFault, "0002:0060"},
                      CopyFrameCase{"OutOfPaperAtBegin", false, PrinterAnswer::OutOfPaper,
                                    FailureKind::OutOfPaper, "0002:0050"},
                      CopyFrameCase{"TimeoutAtEnd", true, PrinterAnswer::Timeout,
                                    FailureKind::DeviceTimeout, "0002:0060"}),
    [](const ::testing::TestParamInfo<CopyFrameCase>& each) { return each.param.name; });

// An absent printer is reported by the copy's first operation, from that operation's location,
// as it would be without the frame.
TEST(PrinterUnavailable, BeginningACopyLeavesTheReportToTheFirstOperation) {
    MemoryPrinterPort port;
    port.present = false;
    Printer printer(port);
    EXPECT_NO_THROW(printer.beginCopy(80));
    EXPECT_TRUE(port.copyWidths.empty());
    try {
        printer.printText(" ");
        FAIL() << "an absent printer took a byte";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::DeviceUnavailable);
        ASSERT_TRUE(failure.location().has_value());
        EXPECT_EQ(formatLocation(*failure.location()), "0002:0020");
    }
}

// Whatever the port says of its trouble travels with the failure it becomes, word for word,
// wherever the channel meets it: a refused byte, a copy refused at its start or end, a printer
// that is not there. A port that says nothing gives a failure with no cause.
struct CauseCase {
    const char* name;
    std::string MemoryPrinterPort::*cause;
    FailureKind kind;
};

class PrinterCauses : public ::testing::TestWithParam<CauseCase> {};

TEST_P(PrinterCauses, TheFailureCarriesThePortsCause) {
    for (const std::string said : {"THE DISK IS FULL.", ""}) {
        MemoryPrinterPort port;
        port.*GetParam().cause = said;
        port.failure = PrinterAnswer::OutOfPaper;
        if (GetParam().cause == &MemoryPrinterPort::failureCause) {
            port.failOnAttempt = 2;
        } else if (GetParam().cause == &MemoryPrinterPort::beginCopyCause) {
            port.beginCopyAnswer = PrinterAnswer::Fault;
        } else if (GetParam().cause == &MemoryPrinterPort::endCopyCause) {
            port.endCopyAnswer = PrinterAnswer::Timeout;
        } else {
            port.present = false;
        }
        Printer printer(port);
        try {
            printer.beginCopy(80);
            printer.printLine("LAST WILL OF");
            printer.endCopy();
            FAIL() << "the refusal was not reported";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.kind(), GetParam().kind);
            EXPECT_EQ(failure.cause(), said);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrinterCauses,
    ::testing::Values(
        CauseCase{"RefusedByte", &MemoryPrinterPort::failureCause, FailureKind::OutOfPaper},
        CauseCase{"CopyBegin", &MemoryPrinterPort::beginCopyCause, FailureKind::DeviceFault},
        CauseCase{"CopyEnd", &MemoryPrinterPort::endCopyCause, FailureKind::DeviceTimeout},
        CauseCase{"Absent", &MemoryPrinterPort::absentBecause, FailureKind::DeviceUnavailable}),
    [](const ::testing::TestParamInfo<CauseCase>& each) { return each.param.name; });

}  // namespace
}  // namespace testamero

namespace testamero {
namespace {

std::string letters(int count, const std::string& letter) {
    std::string text;
    for (int n = 0; n < count; ++n) {
        text += letter;
    }
    return text;
}

const std::string kUmlaut = "\xc3\x9c";
const std::string kYama = "\xe5\xb1\xb1";

// The 80 columns count letters, two for a double-width one, and a line is never ended inside a
// letter: the bytes on paper are the bytes typed.
TEST(PrinterChannelLetters, CountsColumnsAndEndsLinesBetweenLetters) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    const auto printed = [](const std::vector<std::string>& texts, const std::string& line) {
        MemoryPrinterPort port;
        Printer printer(port);
        for (const std::string& text : texts) {
            printer.printText(text);
        }
        printer.printLine(line);
        return port.bytes;
    };
    EXPECT_EQ(printed({}, letters(100, kUmlaut)),
              letters(80, kUmlaut) + kLineEnd + letters(20, kUmlaut) + kLineEnd);
    EXPECT_EQ(printed({}, letters(79, kUmlaut) + kYama),
              letters(79, kUmlaut) + kLineEnd + kYama + kLineEnd);
    EXPECT_EQ(printed({}, letters(40, kYama)), letters(40, kYama) + kLineEnd + kLineEnd);
    // 46 columns used: an item of 34 letters fits, one of 18 double-width letters does not.
    EXPECT_EQ(printed({repeated(46, 'A')}, letters(34, kUmlaut)),
              repeated(46, 'A') + letters(34, kUmlaut) + kLineEnd + kLineEnd);
    EXPECT_EQ(printed({repeated(46, 'A')}, letters(18, kYama)),
              repeated(46, 'A') + kLineEnd + letters(18, kYama) + kLineEnd);
}

// A line whose columns the wrapper counted goes as it stands while it ends before the 80th
// column; one that reaches it or does not fit in what is left of the line is fitted as any line.
TEST(PrinterChannelLetters, CountedLineIsFittedByItsColumns) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    const auto printed = [](int used, const std::string& line, std::size_t columns) {
        MemoryPrinterPort port;
        Printer printer(port);
        if (used > 0) {
            printer.printText(repeated(used, 'A'));
        }
        printer.printCountedLine(line, columns);
        return port.bytes;
    };
    EXPECT_EQ(printed(0, letters(15, kYama) + " ", 31), letters(15, kYama) + " " + kLineEnd);
    EXPECT_EQ(printed(0, "", 0), kLineEnd);
    EXPECT_EQ(printed(75, letters(2, kYama), 4), repeated(75, 'A') + letters(2, kYama) + kLineEnd);
    EXPECT_EQ(printed(76, letters(2, kYama), 4),
              repeated(76, 'A') + letters(2, kYama) + kLineEnd + kLineEnd);
    EXPECT_EQ(printed(78, letters(2, kYama), 4),
              repeated(78, 'A') + kLineEnd + letters(2, kYama) + kLineEnd);
    EXPECT_EQ(printed(0, letters(40, kYama), 80), letters(40, kYama) + kLineEnd + kLineEnd);
}

}  // namespace
}  // namespace testamero
