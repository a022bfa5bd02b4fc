#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/run_binary.h"
#include "support/pdf_words.h"
#include "support/print_service.h"
#include "support/printed_pages.h"
#include "support/test_locale.h"
#include "support/will_fixture.h"

namespace testamero {
namespace {

namespace fs = std::filesystem;
using testing::answersWithNamesOfEveryScript;
using testing::kEndedWithoutPrinting;
using testing::kNamesOfEveryScript;
using testing::kPrintAgainOffer;
using testing::linesOnPages;
using testing::nameAsShown;
using testing::ReadDocument;
using testing::readFile;
using testing::readWillFixture;
using testing::readWords;
using testing::runBinary;
using testing::runCommand;
using testing::seenPages;
using testing::TemporaryDirectory;
using testing::typedLines;
using testing::WillFixture;

struct Paper {
    const char* name;
    double width;
    double length;
    int linesPerPage;
};

constexpr Paper kA4{"a4", 595.28, 841.89, 60};
constexpr Paper kLetter{"letter", 612, 792, 56};

std::vector<std::pair<std::string, std::string>> printingTo(const std::string& pdf,
                                                            const Paper& paper) {
    return {{"TESTAMERO_PRINTER", pdf}, {"PAPERSIZE", paper.name}};
}

// The checks every document must pass, whatever it holds: qpdf, Ghostscript and poppler read
// it without a word of complaint, on the paper asked for, readable by its owner alone.
void expectSoundDocument(const std::string& pdf, const Paper& paper) {
    const testing::CommandRun check = runCommand({"qpdf", "--check", pdf}, {});
    EXPECT_EQ(check.exitStatus, 0) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos)
        << check.output;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
    const testing::CommandRun ghostscript =
        runCommand({"gs", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage", pdf}, {});
    EXPECT_EQ(ghostscript.exitStatus, 0) << ghostscript.output;
    for (const char* complaint : {"Warning", "WARNING", "Error", "ERROR", "****"}) {
        EXPECT_EQ(ghostscript.output.find(complaint), std::string::npos) << ghostscript.output;
    }
    const testing::CommandRun info = runCommand({"pdfinfo", pdf}, {});
    EXPECT_EQ(info.exitStatus, 0) << info.output;
    EXPECT_EQ(info.output.find("Syntax"), std::string::npos) << info.output;
    const ReadDocument words = readWords(pdf);
    EXPECT_NEAR(words.width, paper.width, 0.01);
    EXPECT_NEAR(words.length, paper.length, 0.01);
    struct stat about {};
    ASSERT_EQ(::stat(pdf.c_str(), &about), 0);
    EXPECT_EQ(about.st_mode & 0777, 0600u);
}

// The line with its blanks squeezed to one between words and none at either end.
std::string squeezed(std::string_view line) {
    std::string text;
    for (const char character : line) {
        if (character != ' ' || (!text.empty() && text.back() != ' ')) {
            text += character;
        }
    }
    if (text.ends_with(' ')) {
        text.pop_back();
    }
    return text;
}

// What pdftotext gives of each page when it keeps the layout, its blanks squeezed: the text a
// reader copies out of the document, every line whole and in order.
std::vector<std::vector<std::string>> layoutText(const std::string& pdf) {
    const testing::CommandRun read = runCommand({"pdftotext", "-layout", pdf, "-"}, {});
    EXPECT_EQ(read.exitStatus, 0) << read.output;
    std::vector<std::vector<std::string>> pages(1);
    std::istringstream output(read.output);
    for (std::string line; std::getline(output, line);) {
        for (std::size_t feed; (feed = line.find('\f')) != std::string::npos;) {
            pages.emplace_back();
            line.erase(feed, 1);
        }
        if (const std::string text = squeezed(line); !text.empty()) {
            pages.back().push_back(text);
        }
    }
    while (!pages.empty() && pages.back().empty()) {
        pages.pop_back();
    }
    return pages;
}

// Letters that are all ASCII, as bytes.
std::string narrowed(const std::u32string& letters) {
    return {letters.begin(), letters.end()};
}

std::vector<std::string> filesIn(const TemporaryDirectory& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        files.push_back(entry.path().filename().string());
    }
    return files;
}

class PdfPageRun : public ::testing::TestWithParam<testing::PageRunCase> {};

// The hand-written wills on A4 and on Letter: every line whole, in its columns and on the page a
// page printer gives it, read back word by word and as the text a reader copies out; no one's
// signature or witness block split across two pages.
TEST_P(PdfPageRun, PrintsTheWillLineForLineWithEveryBlockOnOnePage) {
    const testing::PageRunCase& page = GetParam();
    const Paper& paper = std::string_view(page.paper) == "A4" ? kA4 : kLetter;
    ASSERT_EQ(page.linesPerPage, paper.linesPerPage);
    const WillFixture will = readWillFixture(page.fixture);
    TemporaryDirectory folder;
    const std::string pdf = folder.file("will.pdf");
    const auto run = runBinary(typedLines(will.answers) + "N\n",
                               {{"TESTAMERO_PRINTER", pdf}, {"PAPERSIZE", page.paper}});
    ASSERT_EQ(run.exitStatus, 0) << run.screen;
    expectSoundDocument(pdf, paper);

    const std::vector<std::string> lines = testing::paperLines(will.printerBytes);
    // The second answer is the printer's width; only 80 lays the blocks out side by side.
    const auto blocks = testing::blocksOf(lines, will.answers.at(1) == "80");
    int moved = 0;
    const std::string sent = testing::keptWhole(lines, blocks, page.linesPerPage, moved);
    EXPECT_EQ(moved, page.movedBlocks);
    const auto expected = seenPages(sent, page.linesPerPage);
    const auto printed = linesOnPages(readWords(pdf));
    EXPECT_EQ(printed, expected);

    std::vector<std::vector<std::string>> printedText;
    std::vector<std::vector<std::string>> expectedText;
    for (std::size_t at = 0; at < printed.size() && at < expected.size(); ++at) {
        printedText.emplace_back();
        expectedText.emplace_back();
        for (const std::u32string& line : printed[at]) {
            printedText.back().push_back(narrowed(line));
        }
        // The empty lines at the foot of the page, which show nothing to read back.
        printedText.back().resize(static_cast<std::size_t>(page.linesPerPage));
        for (const std::u32string& line : expected[at]) {
            if (const std::string text = squeezed(narrowed(line)); !text.empty()) {
                expectedText.back().push_back(text);
            }
        }
    }
    EXPECT_EQ(layoutText(pdf), expectedText);
    for (const testing::WillBlock& block : blocks) {
        // The three witnesses' blocks read the same, so each is found three times.
        EXPECT_EQ(testing::wholeOnAPage(printedText, block), &block == &blocks.front() ? 1 : 3)
            << "the block from the will's line " << block.firstLine + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Wills, PdfPageRun, ::testing::ValuesIn(testing::kPageRuns),
                         [](const auto& test) {
                             std::string name = test.param.fixture;
                             return name.substr(0, name.find('.')) + "_" + test.param.paper;
                         });

// Two copies of the shortest will in one document: each copy starts a page of its own, the
// second exactly as the first.
TEST(PdfRun, FurtherCopyAddsItsPagesToTheSameDocument) {
    const WillFixture will = readWillFixture("two_tiers_at_40.txt");
    TemporaryDirectory folder;
    const std::string pdf = folder.file("will.pdf");
    const auto run = runBinary(typedLines(will.answers) + "Y\nN\n", printingTo(pdf, kLetter));
    ASSERT_EQ(run.exitStatus, 0) << run.screen;
    expectSoundDocument(pdf, kLetter);
    // On Letter the testator's block starts the second page (see kPageRuns).
    const auto lines = testing::paperLines(will.printerBytes);
    int moved = 0;
    const std::string sent =
        testing::keptWhole(lines, testing::blocksOf(lines, false), kLetter.linesPerPage, moved);
    EXPECT_EQ(moved, 1);
    const auto copy = seenPages(sent, kLetter.linesPerPage);
    ASSERT_EQ(copy.size(), 2u);
    auto expected = copy;
    expected.insert(expected.end(), copy.begin(), copy.end());
    EXPECT_EQ(linesOnPages(readWords(pdf)), expected);
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"will.pdf"}) << "no temporary file is left";
}

// A run opens no descriptor that it does not close again: with room for no more than sixteen,
// thirty copies in one document all print, the last document holding every one of them.
TEST(PdfRun, ThirtyCopiesPrintWithRoomForSixteenDescriptors) {
    const WillFixture will = readWillFixture("shortest_at_32.txt");
    TemporaryDirectory folder;
    const std::string pdf = folder.file("will.pdf");
    constexpr int kCopies = 30;
    std::string typed = typedLines(will.answers);
    for (int copy = 1; copy < kCopies; ++copy) {
        typed += "Y\n";
    }
    const auto run = runBinary(typed + "N\n", printingTo(pdf, kA4), [] {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = 16;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    ASSERT_EQ(run.exitStatus, 0) << run.screen;
    const auto lines = testing::paperLines(will.printerBytes);
    int moved = 0;
    const auto copy = seenPages(
        testing::keptWhole(lines, testing::blocksOf(lines, false), kA4.linesPerPage, moved),
        kA4.linesPerPage);
    std::vector<std::vector<std::u32string>> expected;
    for (int each = 0; each < kCopies; ++each) {
        expected.insert(expected.end(), copy.begin(), copy.end());
    }
    EXPECT_EQ(linesOnPages(readWords(pdf)), expected);
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"will.pdf"}) << "no temporary file is left";
}

// The file-size limit reached by the second copy's document is the paper running out: the name
// keeps the whole document of the first copy, and no part of the second is left anywhere.
TEST(PdfRun, SizeLimitReachedByACopyIsOutOfPaperAndLeavesTheDocumentBefore) {
    const WillFixture will = readWillFixture("shortest_at_32.txt");
    TemporaryDirectory folder;
    const std::string pdf = folder.file("will.pdf");
    // Room for one copy's document (about 5.6 KB, most of it the font) and the screen's file,
    // not for two copies.
    constexpr rlim_t kRoom = 6300;
    const auto run = runBinary(typedLines(will.answers) + "Y\nN\n", printingTo(pdf, kLetter), [] {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = kRoom;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(run.exitStatus, kEndedWithoutPrinting) << run.screen;
    EXPECT_NE(run.screen.find("\nOut of Paper at address "), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find(kPrintAgainOffer), std::string::npos) << run.screen;
    EXPECT_LT(readFile(pdf).size(), kRoom);
    expectSoundDocument(pdf, kLetter);
    const auto lines = testing::paperLines(will.printerBytes);
    int moved = 0;
    const std::string sent =
        testing::keptWhole(lines, testing::blocksOf(lines, false), kLetter.linesPerPage, moved);
    EXPECT_EQ(linesOnPages(readWords(pdf)), seenPages(sent, kLetter.linesPerPage));
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"will.pdf"}) << "no temporary file is left";
}

// A PDF cannot be appended to, so a name that is there already is no printer: the document at
// it stays byte for byte as it was, and the user is offered to print again.
TEST(PdfRun, ExistingDocumentIsLeftAsItWasAndThePrinterIsUnavailable) {
    const WillFixture will = readWillFixture("shortest_at_32.txt");
    TemporaryDirectory folder;
    const std::string pdf = folder.file("Will.PDF");
    const std::string earlier = "%PDF-1.4\n% someone's earlier will\n";
    std::ofstream(pdf, std::ios::binary) << earlier;
    const auto run = runBinary(typedLines(will.answers) + "N\n", printingTo(pdf, kA4));
    EXPECT_EQ(run.exitStatus, kEndedWithoutPrinting);
    EXPECT_NE(run.screen.find("\nDevice Unavailable at address "), std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find(kPrintAgainOffer), std::string::npos) << run.screen;
    EXPECT_EQ(readFile(pdf), earlier);
}

// After a printer that is not there, F writes the will into the file named; a name ending in
// .pdf makes it a document, and one that is taken is refused and asked again.
TEST(PdfRun, FileChosenAfterAMissingPrinterBecomesADocument) {
    const WillFixture will = readWillFixture("two_tiers_at_40.txt");
    TemporaryDirectory folder;
    const std::string taken = folder.file("taken.pdf");
    std::ofstream(taken, std::ios::binary) << "%PDF-1.4 taken";
    const std::string pdf = folder.file("saved.pdf");
    const std::string missing = "/dev/testamero-no-such-printer-" + std::to_string(::getpid());
    const auto run = runBinary(typedLines(will.answers) + "F\n" + taken + "\nF\n" + pdf + "\nN\n",
                               {{"TESTAMERO_PRINTER", missing}, {"PAPERSIZE", "a4"}});
    ASSERT_EQ(run.exitStatus, 0) << run.screen;
    EXPECT_EQ(readFile(taken), "%PDF-1.4 taken");
    expectSoundDocument(pdf, kA4);
    // No block of this will needs a new page on A4.
    EXPECT_EQ(linesOnPages(readWords(pdf)), seenPages(will.printerBytes, kA4.linesPerPage));
}

// A letter above 127 is the letter typed, on a UTF-8 terminal or a Latin-1 one, each read in
// its locale: both names read back as JOSÉ, in the text and in the title.
TEST(PdfRun, NameTypedInUtf8OrLatin1ReadsBackAsTyped) {
    const WillFixture will = readWillFixture("shortest_at_32.txt");
    const std::vector<std::pair<std::string, const char*>> typed = {
        {"JOS\xC3\x89 DOE SMITH", testing::kUtf8Locale},
        {"JOS\xC9 DOE SMITH", testing::kLatin1Locale}};
    for (const auto& [name, locale] : typed) {
        if (!testing::TestLocale(locale).installed()) {
            std::cout << "[ SKIPPED  ] the locale " << locale << " is not installed\n";
            continue;
        }
        std::vector<std::string> answers = will.answers;
        answers.at(2) = name;
        TemporaryDirectory folder;
        const std::string pdf = folder.file("will.pdf");
        auto environment = printingTo(pdf, kA4);
        environment.emplace_back("LC_ALL", locale);
        const auto run = runBinary(typedLines(answers) + "N\n", environment);
        ASSERT_EQ(run.exitStatus, 0) << run.screen;
        expectSoundDocument(pdf, kA4);
        const auto text = layoutText(pdf);
        ASSERT_FALSE(text.empty());
        ASSERT_GE(text.front().size(), 3u);
        EXPECT_EQ(text.front().at(1), "JOS\xC3\x89 DOE SMITH");
        EXPECT_TRUE(text.front().at(2).starts_with("I, JOS\xC3\x89 DOE SMITH OF"))
            << text.front().at(2);
        const testing::CommandRun info = runCommand({"pdfinfo", pdf}, {});
        EXPECT_NE(info.output.find("Title:           Last will of JOS\xC3\x89 DOE SMITH\n"),
                  std::string::npos)
            << info.output;
    }
}

// Every name reads back as typed from the document, which carries its fonts, subset, each with
// its map back to the letters; every word stands inside the margins, in the grid of columns.
TEST(PdfRun, NamesOfEveryScriptReadBackFromTheDocument) {
    TemporaryDirectory folder;
    const std::string pdf = folder.file("will.pdf");
    const auto run =
        runBinary(typedLines(answersWithNamesOfEveryScript()) + "N\n", printingTo(pdf, kA4));
    ASSERT_EQ(run.exitStatus, 0) << run.screen;
    expectSoundDocument(pdf, kA4);
    const testing::CommandRun text = runCommand({"pdftotext", pdf, "-"}, {});
    for (const std::string& name : kNamesOfEveryScript) {
        EXPECT_NE(text.output.find(nameAsShown(name)), std::string::npos)
            << nameAsShown(name) << " in\n"
            << text.output;
    }
    // A font line of pdffonts: name, type (two words), encoding, then embedded, subset and
    // ToUnicode.
    const testing::CommandRun fonts = runCommand({"pdffonts", pdf}, {});
    std::istringstream lines(fonts.output);
    int embedded = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("CID TrueType") != std::string::npos) {
            EXPECT_NE(line.find("Identity-H       yes yes yes"), std::string::npos) << line;
            ++embedded;
        }
    }
    EXPECT_GE(embedded, 1) << fonts.output;
    EXPECT_NE(fonts.output.find("+DejaVuSansMono "), std::string::npos) << fonts.output;
    for (const auto& page : linesOnPages(readWords(pdf))) {
        EXPECT_LE(page.size(), static_cast<std::size_t>(kA4.linesPerPage));
    }
}

// With no font installed at all the document is in the standard Courier: the letters of WinAnsi
// as typed, and one '?' for any other.
TEST(PdfRun, SystemWithNoFontWritesTheDocumentInCourier) {
    TemporaryDirectory folder;
    const std::string pdf = folder.file("will.pdf");
    const std::string configuration = folder.file("fonts.conf");
    std::ofstream(configuration) << "<?xml version=\"1.0\"?>\n<fontconfig>\n<cachedir>"
                                 << folder.file("cache") << "</cachedir>\n</fontconfig>\n";
    auto environment = printingTo(pdf, kA4);
    environment.emplace_back("FONTCONFIG_FILE", configuration);
    const auto run = runBinary(typedLines(answersWithNamesOfEveryScript()) + "N\n", environment);
    ASSERT_EQ(run.exitStatus, 0) << run.screen;
    expectSoundDocument(pdf, kA4);
    const testing::CommandRun fonts = runCommand({"pdffonts", pdf}, {});
    EXPECT_NE(fonts.output.find("Courier"), std::string::npos) << fonts.output;
    EXPECT_EQ(fonts.output.find("CID TrueType"), std::string::npos) << fonts.output;
    const testing::CommandRun text = runCommand({"pdftotext", pdf, "-"}, {});
    // ŁUKASZ WÓJCIK: Ł is not in WinAnsi, Ó is.
    EXPECT_NE(text.output.find("?UKASZ W\xC3\x93JCIK"), std::string::npos) << text.output;
}

// The narrowest and the widest printer: the channel sends no line longer than 80 whatever the
// width, so every page holds its lines between the margins. (At the widest, the title's and the
// name's centring blanks alone fill pages.)
TEST(PdfRun, NarrowestAndWidestPrinterKeepEveryLineInsideTheMargins) {
    const WillFixture will = readWillFixture("shortest_at_32.txt");
    for (const std::string width : {"3", "32767"}) {
        std::vector<std::string> answers = will.answers;
        answers.at(1) = width;
        TemporaryDirectory folder;
        const std::string pdf = folder.file("will.pdf");
        const auto run = runBinary(typedLines(answers) + "N\n", printingTo(pdf, kLetter));
        ASSERT_EQ(run.exitStatus, 0) << run.screen;
        expectSoundDocument(pdf, kLetter);
        for (const auto& page : linesOnPages(readWords(pdf))) {
            EXPECT_LE(page.size(), static_cast<std::size_t>(kLetter.linesPerPage)) << width;
            for (const std::u32string& line : page) {
                EXPECT_LE(line.size(), 80u) << width;
            }
        }
    }
}

// The folder's hidden files: the temporary copies of a document being written.
std::vector<std::string> hiddenFilesIn(const TemporaryDirectory& folder) {
    std::vector<std::string> hidden;
    for (const std::string& name : filesIn(folder)) {
        if (name.starts_with(".")) {
            hidden.push_back(name);
        }
    }
    return hidden;
}

// A signal that ends the program while a copy's document is being written (the moment its
// hidden temporary copy is seen) leaves no temporary copy behind; the name holds the document
// of the copies before, whole, or nothing.
TEST(PdfRun, EndingSignalDuringAWriteLeavesNoTemporaryCopy) {
    const WillFixture will = readWillFixture("shortest_at_32.txt");
    std::string copies;
    for (int copy = 1; copy < 20; ++copy) {
        copies += "Y\n";
    }
    for (const int signalNumber : {SIGTERM, SIGHUP}) {
        TemporaryDirectory folder;
        const std::string pdf = folder.file("will.pdf");
        TemporaryDirectory run;
        const std::string answers = run.file("answers.txt");
        std::ofstream(answers, std::ios::binary) << typedLines(will.answers) + copies + "N\n";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int in = ::open(answers.c_str(), O_RDONLY);
            const int out = ::open(run.file("screen.txt").c_str(), O_WRONLY | O_CREAT, 0600);
            ::dup2(in, STDIN_FILENO);
            ::dup2(out, STDOUT_FILENO);
            ::setenv("TESTAMERO_PRINTER", pdf.c_str(), 1);
            ::execl(TESTAMERO_BINARY, TESTAMERO_BINARY, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The interview's pauses take a few seconds; the copies' writes follow one another.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool seen = false;
        while (!seen && std::chrono::steady_clock::now() < deadline &&
               ::waitpid(child, nullptr, WNOHANG) == 0) {
            seen = !hiddenFilesIn(folder).empty();
        }
        if (seen) {
            ::kill(child, signalNumber);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(seen) << "no temporary copy was ever seen";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
        EXPECT_EQ(hiddenFilesIn(folder), std::vector<std::string>{}) << signalNumber;
        if (fs::exists(pdf)) {
            const testing::CommandRun check = runCommand({"qpdf", "--check", pdf}, {});
            EXPECT_EQ(check.exitStatus, 0) << check.output;
        }
    }
}

// The shared libraries the dynamic linker loaded for a run, by name, from the logs LD_DEBUG=files
// wrote into the folder.
std::set<std::string> loadedLibraries(const TemporaryDirectory& logs) {
    std::set<std::string> libraries;
    for (const auto& entry : fs::directory_iterator(logs.path())) {
        std::istringstream log(readFile(entry.path().string()));
        for (std::string line; std::getline(log, line);) {
            if (const std::size_t at = line.find("file="); at != std::string::npos) {
                libraries.insert(line.substr(at + 5, line.find(' ', at) - at - 5));
            }
        }
    }
    return libraries;
}

// The font libraries are loaded only to write a document: a run that prints into a plain file
// loads neither fontconfig nor HarfBuzz, one that writes a document loads both, with the font
// module.
TEST(PdfRun, FontLibrariesAreLoadedOnlyForADocument) {
    const WillFixture will = readWillFixture("shortest_at_32.txt");
    TemporaryDirectory folder;
    std::vector<std::set<std::string>> loaded;
    for (const std::string name : {"will.txt", "will.pdf"}) {
        TemporaryDirectory logs;
        const auto run =
            runBinary(typedLines(will.answers) + "N\n", {{"TESTAMERO_PRINTER", folder.file(name)},
                                                         {"LD_DEBUG", "files"},
                                                         {"LD_DEBUG_OUTPUT", logs.file("ld")}});
        EXPECT_EQ(run.exitStatus, 0) << name << "\n" << run.screen;
        loaded.push_back(loadedLibraries(logs));
        EXPECT_TRUE(loaded.back().contains("libc.so.6")) << "no linker log for " << name;
    }
    const auto loads = [](const std::set<std::string>& libraries, std::string_view part) {
        return std::any_of(libraries.begin(), libraries.end(), [&](const std::string& library) {
            return library.find(part) != std::string::npos;
        });
    };
    for (const std::string_view library :
         {"libfontconfig", "libharfbuzz", "libfreetype", "testamero-pdf-fonts.so"}) {
        EXPECT_FALSE(loads(loaded.at(0), library)) << library;
    }
    for (const std::string_view library :
         {"libfontconfig", "libharfbuzz-subset", "testamero-pdf-fonts.so"}) {
        EXPECT_TRUE(loads(loaded.at(1), library)) << library;
    }
    EXPECT_TRUE(fs::exists(folder.file("will.pdf")));
}

}  // namespace
}  // namespace testamero
