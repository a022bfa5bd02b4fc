#include "io/printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/failure.h"
#include "support/memory_printer.h"

namespace testamero {
namespace {

using testing::MemoryPrinterPort;

struct Operation {
    enum Kind { Line, Text, Number, FormFeed } kind;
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

TEST_P(PrinterChannel, SendsTheseBytes) {
    MemoryPrinterPort port;
    Printer printer(port);
    perform(printer, GetParam().operations);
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

// The port gets each item as one run, with the line ends the channel added to it, so a printer
// file is written once a line rather than once a byte.
TEST(PrinterChannelRuns, EachItemIsOneRunWithItsLineEnds) {
    MemoryPrinterPort port;
    Printer printer(port);
    printer.printText(repeated(70, 'A'));
    printer.printLine("0123456789AB");
    printer.printLine(repeated(85, 'B'));
    printer.formFeed();
    EXPECT_EQ(port.runs,
              (std::vector<std::string>{repeated(70, 'A'), kLineEnd + "0123456789AB" + kLineEnd,
                                        repeated(80, 'B') + kLineEnd + "BBBBB" + kLineEnd, "\f"}));
}

TEST(PrinterChannelState, ColumnCountLastsUntilRestart) {
    MemoryPrinterPort port;
    Printer printer(port);
    printer.printText("ABC");
    printer.formFeed();
    printer.printText(repeated(78, 'D'));
    EXPECT_EQ(port.bytes, "ABC\f" + kLineEnd + repeated(78, 'D'));

    port.bytes.clear();
    printer.restart();
    printer.printText(repeated(80, 'E'));
    EXPECT_EQ(port.reopens, 1);
    EXPECT_EQ(port.bytes, repeated(80, 'E') + kLineEnd);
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

}  // namespace
}  // namespace testamero
