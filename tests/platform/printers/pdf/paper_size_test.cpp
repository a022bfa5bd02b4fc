#include "platform/printers/pdf/paper_size.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace testamero {
namespace {

namespace fs = std::filesystem;

constexpr PaperSize kLetter{612, 792};
constexpr PaperSize kLegal{612, 1008};

// A setting of the environment for the length of one case, put back as it was afterwards.
class ScopedSetting {
  public:
    ScopedSetting(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* before = std::getenv(name)) {
            before_ = before;
        }
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~ScopedSetting() { before_ ? ::setenv(name_, before_->c_str(), 1) : ::unsetenv(name_); }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

  private:
    const char* name_;
    std::optional<std::string> before_;
};

struct PaperCase {
    const char* name;
    std::optional<std::string> papersize;
    // What the papersize file holds, or no file at all; PAPERCONF names it, as /etc/papersize
    // stands for it on a system.
    std::optional<std::string> file;
    PaperSize paper;
};

// The setting comes before the file, and the file before A4; a name the library does not know
// is A4 too, never the library's own fall-back of Letter.
const std::vector<PaperCase> kPaperCases = {
    {"setting", "letter", "legal\n", kLetter},
    {"setting in capitals", "Letter", std::nullopt, kLetter},
    {"file", std::nullopt, "legal\n", kLegal},
    {"file with a comment", std::nullopt, "# the office's paper\nletter\n", kLetter},
    {"neither", std::nullopt, std::nullopt, kA4Paper},
    {"unknown setting", "napkin", "legal\n", kA4Paper},
    {"unknown name in the file", std::nullopt, "napkin\n", kA4Paper},
    {"empty setting", "", "legal\n", kA4Paper},
};

TEST(PaperSize, SettingThenPapersizeFileThenA4) {
    const fs::path file =
        fs::temp_directory_path() / ("testamero-papersize-" + std::to_string(::getpid()));
    for (const PaperCase& test : kPaperCases) {
        fs::remove(file);
        if (test.file) {
            std::ofstream(file) << *test.file;
        }
        const ScopedSetting papersize("PAPERSIZE", test.papersize);
        const ScopedSetting paperconf("PAPERCONF", file.string());
        const PaperSize paper = systemPaperSize();
        EXPECT_NEAR(paper.width, test.paper.width, 0.01) << test.name;
        EXPECT_NEAR(paper.length, test.paper.length, 0.01) << test.name;
    }
    fs::remove(file);
}

}  // namespace
}  // namespace testamero
