#include "platform/printers/pdf/pdf_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>

#include "io/letters.h"
#include "platform/printers/page_layout.h"
#include "platform/printers/printer_device.h"
#include "platform/system/descriptor_io.h"
#include "platform/system/portable_calls.h"
#include "platform/system/removal_on_signals.h"

namespace testamero {

namespace {

constexpr std::string_view kProducer = "Testamero " TESTAMERO_VERSION;
constexpr std::u32string_view kTitleStart = U"Last will of ";

// Courier's letters are 600 thousandths of the font's size wide, and its baseline sits a quarter
// of a line above the foot of the line, which keeps its accents and descenders inside the line.
constexpr double kLetterWidthPerSize = 0.6;
constexpr double kBaselineFromTop = 0.75;

// A few attempts at a name of its own for the new file, should another process hold one.
constexpr int kTemporaryNameAttempts = 100;
// The longest name a folder takes, where it does not say.
constexpr long kUsualLongestName = 255;

constexpr int kTemporaryFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

std::string folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

void removeFile(const std::string& path) {
    [[maybe_unused]] const int removed = ::unlink(path.c_str());
}

int retrying(int (*call)(int), int descriptor) {
    int result = 0;
    do {
        result = call(descriptor);
    } while (result < 0 && errno == EINTR);
    return result;
}

// A new file beside the document, owner-only, made by this call and by no one else: O_EXCL and
// O_NOFOLLOW refuse anything that is already there, a link included. Gives the descriptor, or
// -1 with errno.
// The new file's name is hidden, and made to fit the folder's longest name by taking only as
// much of the document's name as leaves room for the rest.
int createTemporary(const std::string& folder, const std::string& path, std::string& temporary) {
    const std::string base = std::filesystem::path(path).filename().string();
    const long named = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const auto longest = static_cast<std::size_t>(named > 0 ? named : kUsualLongestName);
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        // Appended piece by piece: "." + a string warns of overlapping copies at -O3.
        std::string ending = ".";
        ending += std::to_string(::getpid());
        ending += '.';
        ending += std::to_string(attempt);
        const std::size_t room = longest > ending.size() + 1 ? longest - ending.size() - 1 : 0;
        std::string hidden = ".";
        hidden += base.substr(0, room);
        hidden += ending;
        temporary = (std::filesystem::path(folder) / hidden).string();
        const int descriptor = openRetrying(temporary.c_str(), kTemporaryFlags);
        if (descriptor >= 0 || errno != EEXIST) {
            return descriptor;
        }
    }
    return -1;
}

// A name under /dev/ stands for a device, so no document is ever made there; the folder is
// looked at as it is reached, through links and "..", whatever the name says.
bool isUnderDev(const std::string& folder) {
    std::error_code error;
    const std::string reached = std::filesystem::weakly_canonical(folder, error).string();
    return error || reached == "/dev" || reached.starts_with("/dev/");
}

}  // namespace

std::u32string lettersOnPages(const std::vector<PdfPage>& pages) {
    // Most letters are ASCII: they are marked in a table, the few others gathered and sorted.
    std::array<bool, 128> ascii{};
    ascii[' '] = true;
    ascii['?'] = true;
    std::u32string others;
    for (const PdfPage& page : pages) {
        for (const std::u32string& line : page) {
            for (const char32_t letter : line) {
                if (letter < 128) {
                    ascii[letter] = true;
                } else if (letter != kSecondColumn) {
                    others += letter;
                }
            }
        }
    }
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    std::u32string letters;
    for (char32_t letter = 0; letter < 128; ++letter) {
        if (ascii[letter]) {
            letters += letter;
        }
    }
    return letters + others;
}

PdfInfo pdfInfoFor(std::string_view testatorName) {
    return {std::u32string(kTitleStart) + shownCharacters(testatorName), std::string(kProducer)};
}

bool namesAPdfDocument(std::string_view name) {
    constexpr std::string_view kEnding = ".pdf";
    if (name.size() < kEnding.size()) {
        return false;
    }
    const std::string_view ending = name.substr(name.size() - kEnding.size());
    for (std::size_t at = 0; at < kEnding.size(); ++at) {
        const char letter = ending[at];
        const char lower =
            letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
        if (lower != kEnding[at]) {
            return false;
        }
    }
    return true;
}

PdfPageSetup pdfPageFor(PaperSize paper) {
    std::optional<PageLayout> fitted = pageLayoutFor(paper);
    if (!fitted) {
        paper = kA4Paper;
        fitted = pageLayoutFor(paper);
    }
    const PageLayout layout = fitted.value();
    PdfPageSetup page;
    PdfSheet& sheet = page.sheet;
    sheet.width = paper.width;
    sheet.length = paper.length;
    sheet.left = layout.leftMargin;
    sheet.fontSize = kPointsPerInch / layout.charactersPerInch / kLetterWidthPerSize;
    sheet.lineHeight = layout.lineHeight();
    sheet.firstBaseline = paper.length - layout.topMargin - kBaselineFromTop * sheet.lineHeight;
    page.linesPerPage = layout.linesPerPage;
    return page;
}

PdfDocument::PdfDocument(std::string path, PaperSize paper, PdfFontSource& fonts)
    : path_(std::move(path)),
      folder_(folderOf(path_)),
      page_(pdfPageFor(paper)),
      title_(kTitleStart),
      fontSource_(&fonts),
      copy_(page_.linesPerPage) {
    lookAtTheName();
}

PdfDocument::FileIdentity PdfDocument::FileIdentity::of(const struct stat& about) {
    return {about.st_dev, about.st_ino, about.st_size, modificationTime(about)};
}

bool PdfDocument::FileIdentity::operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

bool PdfDocument::available() const {
    return available_;
}

std::string PdfDocument::absenceCause() const {
    return available_ ? std::string() : absenceCause_;
}

void PdfDocument::lookAtTheName() {
    absenceCause_.clear();
    available_ = whatTheNameHolds(absenceCause_) != NameHolds::Other;
}

PrinterReply PdfDocument::send(std::string_view bytes) {
    if (!available_) {
        return {0, PrinterAnswer::Fault, absenceCause_};
    }
    copy_.add(bytes);
    return {bytes.size(), PrinterAnswer::Accepted};
}

void PdfDocument::reopen() {
    copy_ = PdfPages(page_.linesPerPage);
    lookAtTheName();
}

CopyStart PdfDocument::beginCopy(float charactersPerLine) {
    static_cast<void>(charactersPerLine);
    reopen();
    return {PrinterAnswer::Accepted, page_.linesPerPage};
}

CopyEnd PdfDocument::endCopy() {
    if (!available_) {
        return {PrinterAnswer::Fault, absenceCause_};
    }
    const std::size_t written = pages_.size();
    std::vector<PdfPage> copy = copy_.takePages();
    // A copy like the ones before keeps their fonts and contents; new letters make them again.
    std::u32string letters = lettersOnPages(copy) + letters_;
    std::sort(letters.begin(), letters.end());
    letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
    for (PdfPage& page : copy) {
        pages_.push_back(std::move(page));
    }
    if (letters != letters_) {
        letters_ = letters;
        fonts_ = fontSource_->fontsFor(letters_);
        contents_.clear();
    }
    // A further copy's pages are the first copy's again: each page's content is made once.
    while (contents_.size() < pages_.size()) {
        const auto before = pages_.begin() + static_cast<std::ptrdiff_t>(contents_.size());
        const auto same = std::find(pages_.begin(), before, *before);
        contents_.push_back(same != before
                                ? contents_[static_cast<std::size_t>(same - pages_.begin())]
                                : pdfPageContent(page_.sheet, *before, fonts_));
    }
    CopyEnd end = writeDocument(
        pdfDocument(page_.sheet, contents_, {title_, std::string(kProducer)}, fonts_));
    if (end.answer != PrinterAnswer::Accepted) {
        pages_.resize(written);
        contents_.resize(std::min(contents_.size(), written));
    }
    return end;
}

void PdfDocument::nameTestator(std::string_view name) {
    title_ = std::u32string(kTitleStart) + shownCharacters(name);
}

// Nothing means nothing at all, not even a link.
PdfDocument::NameHolds PdfDocument::whatTheNameHolds(std::string& cause) const {
    struct stat named {};
    if (::lstat(path_.c_str(), &named) == 0) {
        if (document_ && S_ISREG(named.st_mode) && FileIdentity::of(named) == *document_) {
            return NameHolds::OwnDocument;
        }
        cause = "A FILE NAMED ";
        cause += path_;
        cause += " IS ALREADY THERE,\nAND A PDF IS NEVER CHANGED: NAME A NEW FILE FOR THE WILL.";
        return NameHolds::Other;
    }
    if (errno != ENOENT) {
        cause = causeForFileError(errno, path_, false);
        return NameHolds::Other;
    }
    if (isUnderDev(folder_)) {
        std::error_code ignored;
        cause = causeForFileError(ENOENT, std::filesystem::weakly_canonical(path_, ignored), false);
        return NameHolds::Other;
    }
    struct stat folder {};
    if (::stat(folder_.c_str(), &folder) != 0) {
        cause = causeForFileError(errno, path_, false);
        return NameHolds::Other;
    }
    if (!S_ISDIR(folder.st_mode)) {
        cause = causeForFileError(ENOTDIR, path_, false);
        return NameHolds::Other;
    }
    if (::access(folder_.c_str(), W_OK | X_OK) != 0) {
        cause = causeForFileError(errno, path_, false);
        return NameHolds::Other;
    }
    return NameHolds::Nothing;
}

CopyEnd PdfDocument::failedWith(int error) const {
    return {answerForWriteError(error), causeForFileError(error, path_, false)};
}

// The whole document goes to a new file, which is on the disk before it takes the name: a
// failure or a kill at any point leaves the name as it was, and no new file behind but for a
// kill -9. Until the new file has the name, a signal that ends the program takes it away first.
CopyEnd PdfDocument::writeDocument(std::string_view document) {
    CopyEnd placed;
    {
        RemovalOnSignals removal;
        std::string temporary;
        const int descriptor = createTemporary(folder_, path_, temporary);
        if (descriptor < 0) {
            return failedWith(errno);
        }
        removal.remove(temporary);
        placed = writeAndPlace(descriptor, temporary, document);
        removal.forget();
    }
    if (placed.answer == PrinterAnswer::Accepted) {
        syncFolder();
    }
    return placed;
}

CopyEnd PdfDocument::writeAndPlace(int descriptor, const std::string& temporary,
                                   std::string_view document) {
    struct stat written {};
    if (!writeAll(descriptor, document) || retrying(::fsync, descriptor) != 0 ||
        ::fstat(descriptor, &written) != 0) {
        const int error = errno;
        closeDescriptor(descriptor);
        removeFile(temporary);
        return failedWith(error);
    }
    // A close that fails may have lost what a network file system had not yet stored.
    if (::close(descriptor) != 0 && errno != EINTR) {
        const int error = errno;
        removeFile(temporary);
        return failedWith(error);
    }
    if (CopyEnd placed = putInPlace(temporary); placed.answer != PrinterAnswer::Accepted) {
        removeFile(temporary);
        return placed;
    }
    document_ = FileIdentity::of(written);
    return {};
}

// The new name is on the disk only once the folder is, but the document is whole at its name
// already: a folder that cannot be read (mode 0300) or a file system that cannot sync one keeps
// it as safe as it can, and the copy is printed all the same.
void PdfDocument::syncFolder() const {
    const int folder = openRetrying(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        [[maybe_unused]] const int synced = retrying(::fsync, folder);
        closeDescriptor(folder);
    }
}

// Over this port's own document, or where nothing is: the rename refuses a name someone took
// since it was looked at here. A file system that cannot refuse so gets the plain rename.
CopyEnd PdfDocument::putInPlace(const std::string& temporary) {
    std::string cause;
    const NameHolds held = whatTheNameHolds(cause);
    if (held == NameHolds::Other) {
        available_ = false;
        absenceCause_ = cause;
        return {PrinterAnswer::Fault, std::move(cause)};
    }
    if (held == NameHolds::Nothing) {
        if (renameWithoutReplacing(temporary.c_str(), path_.c_str()) == 0) {
            return {};
        }
        if (errno != EINVAL) {
            return failedWith(errno);
        }
    }
    if (::rename(temporary.c_str(), path_.c_str()) != 0) {
        return failedWith(errno);
    }
    return {};
}

}  // namespace testamero
