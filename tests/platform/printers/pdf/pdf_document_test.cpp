#include "platform/printers/pdf/pdf_document.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/test_locale.h"
#include "support/unprivileged.h"

namespace testamero {
namespace {

namespace fs = std::filesystem;

constexpr PaperSize kLetterPaper{612, 792};

// Courier's glyphs reach from 250 thousandths of its size below the baseline to 805 above it
// (its font's bounding box); across, each takes a cell of 600.
constexpr double kBelowBaseline = 0.250;
constexpr double kAboveBaseline = 0.805;
constexpr double kLeastMargin = 54;

struct PaperCase {
    const char* name;
    PaperSize paper;
};

// Sizes libpaper names, the smallest that takes any column and the widest among them.
const std::vector<PaperCase> kPapers = {
    {"a4", kA4Paper},           {"letter", kLetterPaper},   {"legal", {612, 1008}},
    {"a5", {419.528, 595.276}}, {"a3", {841.89, 1190.55}},  {"ledger", {1224, 792}},
    {"b9", {124.724, 175.748}}, {"DL", {311.811, 623.622}}, {"a0", {2383.94, 3370.39}},
};

// Every letter of the 80 columns and of every line of a page stays inside margins of three
// quarters of an inch, at whatever pitch the paper takes.
TEST(PdfPageSetup, EveryColumnAndLineFitsInsideTheMarginsOnEveryPaper) {
    for (const PaperCase& test : kPapers) {
        const PdfPageSetup page = pdfPageFor(test.paper);
        const PdfSheet& sheet = page.sheet;
        EXPECT_EQ(sheet.width, test.paper.width) << test.name;
        EXPECT_EQ(sheet.length, test.paper.length) << test.name;
        ASSERT_GT(page.linesPerPage, 0) << test.name;
        const double lastColumnEnd = sheet.left + 80 * 0.6 * sheet.fontSize;
        EXPECT_GE(sheet.left, kLeastMargin) << test.name;
        EXPECT_LE(lastColumnEnd, sheet.width - kLeastMargin) << test.name;
        EXPECT_LE(sheet.firstBaseline + kAboveBaseline * sheet.fontSize,
                  sheet.length - kLeastMargin)
            << test.name;
        const double lastBaseline =
            sheet.firstBaseline - (page.linesPerPage - 1) * sheet.lineHeight;
        EXPECT_GE(lastBaseline - kBelowBaseline * sheet.fontSize, kLeastMargin) << test.name;
        // One line's letters stay above the next line's.
        EXPECT_LE((kAboveBaseline + kBelowBaseline) * sheet.fontSize, sheet.lineHeight * 1.06)
            << test.name;
    }
}

// Twelve characters and six lines an inch, as a typewriter's elite type: 60 lines on A4, 56 on
// Letter. Paper with no room for a column between the margins is A4.
TEST(PdfPageSetup, A4AndLetterAtTwelveCharactersAndSixLinesAnInch) {
    const struct {
        const char* name;
        PaperSize paper;
        double width;
        int linesPerPage;
    } cases[] = {
        {"a4", kA4Paper, kA4Paper.width, 60},
        {"letter", kLetterPaper, 612, 56},
        {"a10", {73.7008, 104.882}, kA4Paper.width, 60},
        {"a9", {104.882, 147.402}, kA4Paper.width, 60},
    };
    for (const auto& test : cases) {
        const PdfPageSetup page = pdfPageFor(test.paper);
        EXPECT_EQ(page.sheet.width, test.width) << test.name;
        EXPECT_EQ(page.linesPerPage, test.linesPerPage) << test.name;
        EXPECT_DOUBLE_EQ(page.sheet.fontSize, 10) << test.name;
        EXPECT_DOUBLE_EQ(page.sheet.lineHeight, 12) << test.name;
        // The 80 columns in the middle of the paper, to within the half column the text
        // filter keeps spare and its rounding to a hundredth of a point.
        const double rightMargin = page.sheet.width - page.sheet.left - 80 * 6;
        EXPECT_NEAR(page.sheet.left, rightMargin, 3.03) << test.name;
    }
}

TEST(PdfDocumentName, EndsInPdfInAnyCase) {
    for (const char* name : {"will.pdf", "WILL.PDF", "a/b.Pdf", ".pdf", "x.pDF"}) {
        EXPECT_TRUE(namesAPdfDocument(name)) << name;
    }
    for (const char* name : {"will.txt", "will.pdf.txt", "pdf", "willpdf", "will.pdf/", "", "df"}) {
        EXPECT_FALSE(namesAPdfDocument(name)) << name;
    }
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A system with no font: the documents are in the standard Courier. Counts how often it is
// asked.
class NoFonts final : public PdfFontSource {
  public:
    PdfFonts fontsFor(const std::u32string& letters) override {
        asked.push_back(letters);
        return {};
    }
    std::vector<std::u32string> asked;
};

// A folder of the test's own, with the document's name in it.
class PdfDocumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "testamero-pdf-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = (fs::path(folder_) / "will.pdf").string();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // One copy as the channel frames it.
    static CopyEnd copyEnd(PdfDocument& document, std::string_view bytes) {
        const CopyStart start = document.beginCopy(32);
        EXPECT_EQ(start.answer, PrinterAnswer::Accepted);
        EXPECT_EQ(start.linesPerPage, 60);
        const PrinterReply reply = document.send(bytes);
        EXPECT_EQ(reply.taken, bytes.size());
        EXPECT_EQ(reply.answer, PrinterAnswer::Accepted);
        return document.endCopy();
    }
    static PrinterAnswer printCopy(PdfDocument& document, std::string_view bytes) {
        return copyEnd(document, bytes).answer;
    }

    // What the folder holds besides the document: nothing, once a copy is done or failed.
    std::vector<std::string> othersInFolder() const {
        std::vector<std::string> others;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path() != path_) {
                others.push_back(entry.path().filename().string());
            }
        }
        return others;
    }

    std::string folder_;
    std::string path_;
    NoFonts noFonts_;
};

TEST_F(PdfDocumentTest, EachCopyWritesTheWholeDocumentOwnerOnly) {
    TESTAMERO_NEED_LOCALE(locale, testing::kLatin1Locale);
    PdfDocument document(path_, kA4Paper, noFonts_);
    ASSERT_TRUE(document.available());
    EXPECT_FALSE(fs::exists(path_)) << "nothing is written before a copy ends";

    // The name as typed on a Latin-1 terminal, read in its locale.
    document.nameTestator("JOS\xC9 (X)");
    ASSERT_EQ(printCopy(document, "A\r\n\f"), PrinterAnswer::Accepted);
    const PdfSheet sheet = pdfPageFor(kA4Paper).sheet;
    const std::string producer = readFile(path_).substr(readFile(path_).find("/Producer "));
    EXPECT_TRUE(producer.starts_with("/Producer (Testamero ")) << producer;
    const PdfInfo info{U"Last will of JOS\u00C9 (X)", producer.substr(11, producer.find(')') - 11)};
    EXPECT_EQ(readFile(path_), writePdf(sheet, {{U"A"}}, info));
    struct stat about {};
    ASSERT_EQ(::stat(path_.c_str(), &about), 0);
    EXPECT_EQ(about.st_mode & 0777, 0600u);

    ASSERT_EQ(printCopy(document, "B\r\n\f"), PrinterAnswer::Accepted);
    EXPECT_EQ(readFile(path_), writePdf(sheet, {{U"A"}, {U"B"}}, info));
    EXPECT_TRUE(document.available()) << "its own document does not stop it";
    EXPECT_EQ(othersInFolder(), std::vector<std::string>{});
}

// A copy that did not end (the printer failed, and the user prints it again) leaves nothing in
// the document.
TEST_F(PdfDocumentTest, CopyPrintedAgainAfterAFailureReplacesWhatItLeft) {
    PdfDocument document(path_, kA4Paper, noFonts_);
    ASSERT_EQ(printCopy(document, "FIRST\r\n\f"), PrinterAnswer::Accepted);
    ASSERT_EQ(document.beginCopy(32).answer, PrinterAnswer::Accepted);
    document.send("HALF\r\n");
    document.reopen();
    ASSERT_EQ(printCopy(document, "SECOND\r\n\f"), PrinterAnswer::Accepted);
    const std::string pdf = readFile(path_);
    const std::string producer = pdf.substr(pdf.find("/Producer (") + 11);
    EXPECT_EQ(pdf, writePdf(pdfPageFor(kA4Paper).sheet, {{U"FIRST"}, {U"SECOND"}},
                            {U"Last will of ", producer.substr(0, producer.find(')'))}));
}

// The fonts are asked for only when a copy brings letters that the copies before did not have,
// and then for all of them, each once and in order, with the blank and the '?' always among
// them.
TEST_F(PdfDocumentTest, FontsAreAskedForOnlyWhenTheLettersChange) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    PdfDocument document(path_, kA4Paper, noFonts_);
    ASSERT_EQ(printCopy(document, "BAB\r\n\f"), PrinterAnswer::Accepted);
    ASSERT_EQ(printCopy(document, "AB\r\n\f"), PrinterAnswer::Accepted);
    ASSERT_EQ(printCopy(document, "\xC5\x81\xE5\xB1\xB1\r\n\f"), PrinterAnswer::Accepted);
    EXPECT_EQ(noFonts_.asked, (std::vector<std::u32string>{U" ?AB", U" ?AB\u0141\u5C71"}));
}

// Whatever holds the name (a file, a folder, a link, even one that leads nowhere) was not
// written by this port and stays as it was; the port is not there.
TEST_F(PdfDocumentTest, NameThatIsTakenIsNeverChanged) {
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> holders = {
        {"file", [](const std::string& path) { std::ofstream(path) << "%PDF-1.4 mine"; }},
        {"empty file", [](const std::string& path) { std::ofstream{path}; }},
        {"folder", [](const std::string& path) { fs::create_directory(path); }},
        {"dangling link",
         [](const std::string& path) { fs::create_symlink(path + ".missing", path); }},
    };
    for (const auto& [what, make] : holders) {
        fs::remove_all(path_);
        make(path_);
        const std::string before = fs::is_regular_file(path_) ? readFile(path_) : "";
        PdfDocument document(path_, kA4Paper, noFonts_);
        EXPECT_FALSE(document.available()) << what;
        const std::string taken = "A FILE NAMED " + path_ +
                                  " IS ALREADY THERE,\nAND A PDF IS NEVER CHANGED: NAME A NEW "
                                  "FILE FOR THE WILL.";
        EXPECT_EQ(document.absenceCause(), taken) << what;
        document.beginCopy(32);
        EXPECT_FALSE(document.available()) << what;
        EXPECT_EQ(document.send("A\r\n\f").answer, PrinterAnswer::Fault) << what;
        const CopyEnd end = document.endCopy();
        EXPECT_EQ(end.answer, PrinterAnswer::Fault) << what;
        EXPECT_EQ(end.cause, taken) << what;
        EXPECT_EQ(fs::is_regular_file(path_) ? readFile(path_) : "", before) << what;
        EXPECT_FALSE(fs::exists(path_ + ".missing")) << what;
        EXPECT_EQ(othersInFolder(), std::vector<std::string>{}) << what;
    }
}

// Another file put at the name after a copy was written is someone else's: the next copy
// finds the port not there. A document deleted meanwhile is simply written again.
TEST_F(PdfDocumentTest, NameTakenOverBetweenCopiesIsLeftAndADeletedOneWrittenAgain) {
    PdfDocument document(path_, kA4Paper, noFonts_);
    ASSERT_EQ(printCopy(document, "A\r\n\f"), PrinterAnswer::Accepted);
    fs::remove(path_);
    ASSERT_EQ(printCopy(document, "B\r\n\f"), PrinterAnswer::Accepted);
    EXPECT_NE(readFile(path_).find("/Count 2 "), std::string::npos);

    fs::remove(path_);
    std::ofstream(path_) << "someone else's";
    document.beginCopy(32);
    EXPECT_FALSE(document.available());
    EXPECT_EQ(readFile(path_), "someone else's");
}

TEST_F(PdfDocumentTest, FolderWithNoRoomLeftIsOutOfPaperAndLeavesTheLastDocument) {
    PdfDocument document(path_, kA4Paper, noFonts_);
    ASSERT_EQ(printCopy(document, "A\r\n\f"), PrinterAnswer::Accepted);
    const std::string first = readFile(path_);

    // The file-size limit stands for a full disk: a write beyond it fails with EFBIG, where
    // SIGXFSZ would otherwise end the test.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    limited.rlim_cur = first.size() + 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string many;
    for (int line = 0; line < 200; ++line) {
        many += "A LINE OF THE WILL\r\n";
    }
    const CopyEnd end = copyEnd(document, many + "\f");
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(end.answer, PrinterAnswer::OutOfPaper);
    EXPECT_EQ(end.cause, "THE FILE HAS REACHED THE SIZE LIMIT FOR FILES.");
    EXPECT_EQ(readFile(path_), first);
    EXPECT_EQ(othersInFolder(), std::vector<std::string>{});
    // Printed again once there is room, the copy goes into the same document.
    ASSERT_EQ(printCopy(document, "B\r\n\f"), PrinterAnswer::Accepted);
    EXPECT_NE(readFile(path_).find("/Count 2 "), std::string::npos);
}

// A refused write other than for room is a fault: here the folder is gone by the copy's end.
TEST_F(PdfDocumentTest, FolderGoneByTheCopysEndIsADeviceFault) {
    PdfDocument document(path_, kA4Paper, noFonts_);
    ASSERT_EQ(document.beginCopy(32).answer, PrinterAnswer::Accepted);
    document.send("A\r\n\f");
    fs::remove_all(folder_);
    EXPECT_EQ(document.endCopy().answer, PrinterAnswer::Fault);
    EXPECT_FALSE(fs::exists(folder_));
}

TEST_F(PdfDocumentTest, NameInAFolderThatIsNotThereIsNoPrinter) {
    EXPECT_FALSE(
        PdfDocument((fs::path(folder_) / "missing" / "will.pdf").string(), kA4Paper, noFonts_)
            .available());
    EXPECT_FALSE(
        PdfDocument((fs::path(folder_) / "will.txt" / "will.pdf").string(), kA4Paper, noFonts_)
            .available());
    const std::string missing = (fs::path(folder_) / "missing").string();
    EXPECT_EQ(PdfDocument(missing + "/will.pdf", kA4Paper, noFonts_).absenceCause(),
              "THE FOLDER " + missing + " IS NOT THERE.");
    const std::string file = (fs::path(folder_) / "will.txt").string();
    std::ofstream(file) << "A FILE";
    EXPECT_EQ(PdfDocument(file + "/will.pdf", kA4Paper, noFonts_).absenceCause(),
              "THE WAY TO " + file + "/will.pdf LEADS THROUGH A FILE THAT IS NOT A FOLDER.");
}

// Root may write anywhere, so the folder's refusal is seen as an unprivileged user.
TEST_F(PdfDocumentTest, FolderThatMayNotBeWrittenSaysSo) {
    const std::string closed = (fs::path(folder_) / "closed").string();
    ASSERT_TRUE(fs::create_directory(closed));
    fs::permissions(folder_, fs::perms(0755));
    fs::permissions(closed, fs::perms(0555));
    const std::optional<std::string> seen = testing::asAnUnprivilegedUser(
        [&] { return PdfDocument(closed + "/will.pdf", kA4Paper, noFonts_).absenceCause(); });
    ASSERT_TRUE(seen.has_value()) << "the unprivileged child failed";
    EXPECT_EQ(*seen, "NO PERMISSION TO WRITE IN THE FOLDER " + closed + ".");
}

// The temporary copy's name is the document's with a dot before it and the process and an
// attempt after it, cut short where the whole would pass the longest name a folder takes.
TEST_F(PdfDocumentTest, NameOfAnyValidLengthIsWritten) {
    for (const std::size_t length : {247u, 250u, 254u, 255u}) {
        const std::string name = std::string(length - 4, 'w') + ".pdf";
        const std::string path = (fs::path(folder_) / name).string();
        PdfDocument document(path, kA4Paper, noFonts_);
        ASSERT_TRUE(document.available()) << length;
        EXPECT_EQ(printCopy(document, "A\r\n\f"), PrinterAnswer::Accepted) << length;
        EXPECT_TRUE(readFile(path).starts_with("%PDF-1.4")) << length;
        fs::remove(path);
        EXPECT_EQ(othersInFolder(), std::vector<std::string>{}) << length;
    }
}

// A name under /dev/ is a device's, so nothing is ever made there, by whatever road the name
// reaches the folder: the port is not there.
TEST_F(PdfDocumentTest, NameUnderDevIsNeverCreated) {
    const std::string link = (fs::path(folder_) / "devices").string();
    fs::create_symlink("/dev", link);
    const std::string leaf = "testamero-" + std::to_string(::getpid()) + ".pdf";
    for (const std::string& path :
         {"/dev/" + leaf, link + "/" + leaf, folder_ + "/../../dev/" + leaf}) {
        PdfDocument document(path, kA4Paper, noFonts_);
        EXPECT_FALSE(document.available()) << path;
        document.beginCopy(32);
        document.send("A\r\n\f");
        EXPECT_EQ(document.endCopy().answer, PrinterAnswer::Fault) << path;
    }
    EXPECT_FALSE(fs::exists("/dev/" + leaf));
}

// A folder its user may write in but not read (mode 0300): the document is written and renamed
// into place; that the folder itself cannot be synced does not undo it.
TEST_F(PdfDocumentTest, FolderThatCannotBeReadStillGetsTheDocument) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder_.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(folder_.c_str(), 0300), 0);
    const std::optional<std::string> printed = testing::asAnUnprivilegedUser([this] {
        PdfDocument document(path_, kA4Paper, noFonts_);
        const bool both = document.available() &&
                          printCopy(document, "A\r\n\f") == PrinterAnswer::Accepted &&
                          printCopy(document, "B\r\n\f") == PrinterAnswer::Accepted;
        return std::string(both ? "printed" : "refused");
    });
    ASSERT_EQ(::chmod(folder_.c_str(), 0700), 0);
    if (!printed) {
        GTEST_SKIP() << "running as root, and could not become the user nobody to see the "
                        "folder's permissions checked";
    }
    EXPECT_EQ(*printed, "printed");
    EXPECT_NE(readFile(path_).find("/Count 2 "), std::string::npos);
    EXPECT_EQ(othersInFolder(), std::vector<std::string>{});
}

TEST_F(PdfDocumentTest, PageHoldsTheLinesOfItsPaper) {
    PdfDocument letter(path_, kLetterPaper, noFonts_);
    EXPECT_EQ(letter.beginCopy(80).linesPerPage, 56);
}

}  // namespace
}  // namespace testamero
