/*
 * Checks the wrappers around system calls against a real file system and the running process. The
 * rename and modification time tests share a fixture that gives each test a fresh temporary
 * folder: files are made there through its helpers, the wrapper is called, and the outcome is read
 * back from disk. The program folder test needs no files, so it stands outside the fixture.
 */
#include "platform/system/portable_calls.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testamero {
namespace {

namespace fs = std::filesystem;

class PortableCalls : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the name it chose over the six Xs, so the pattern has to be a modifiable
        // string, and only after the call does it name the folder.
        std::string pattern = (fs::temp_directory_path() / "testamero-calls-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        // With an error code remove_all reports failure instead of throwing, so a failed cleanup
        // does not fail the test.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string file(const char* name, const char* content) const {
        const std::string path = (folder_ / name).string();
        // The stream is a temporary, closed at the end of this statement, so the content is
        // written out before the caller gets the path.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string path(const char* name) const { return (folder_ / name).string(); }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

  private:
    fs::path folder_;
};

TEST_F(PortableCalls, RenameWithoutReplacingMovesAFileToAFreeName) {
    const std::string from = file(".will.pdf.1", "DOCUMENT");
    ASSERT_EQ(renameWithoutReplacing(from.c_str(), path("will.pdf").c_str()), 0) << errno;
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(read(path("will.pdf")), "DOCUMENT");
}

TEST_F(PortableCalls, RenameWithoutReplacingRefusesATakenNameAndLeavesBothFiles) {
    const std::string from = file(".will.pdf.1", "DOCUMENT");
    const std::string taken = file("will.pdf", "SOMEONE ELSE'S");
    EXPECT_EQ(renameWithoutReplacing(from.c_str(), taken.c_str()), -1);
    // Checked before the files are read back, since those calls may change errno.
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(read(from), "DOCUMENT");
    EXPECT_EQ(read(taken), "SOMEONE ELSE'S");
}

// To the second always; the nanoseconds where the system keeps them, else none.
TEST_F(PortableCalls, ModificationTimeIsWhenTheFileWasWritten) {
    const std::string written = file("will.txt", "WILL");
    // utimensat takes the access time first and the modification time second.
    const timespec times[2]{{1577836800, 123456789}, {1577836800, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, written.c_str(), times, 0), 0);
    struct stat about {};
    ASSERT_EQ(::stat(written.c_str(), &about), 0);
    const timespec modified = modificationTime(about);
    EXPECT_EQ(modified.tv_sec, 1577836800);
    EXPECT_TRUE(modified.tv_nsec == 123456789 || modified.tv_nsec == 0) << modified.tv_nsec;
}

// Checked against what the kernel says of this process, whichever way the build asks.
TEST(ProgramFolder, IsTheFolderOfTheRunningProgram) {
    std::error_code error;
    // The link is resolved to the real path; with an error code a system without /proc leads to
    // the skip below, not to an exception.
    const fs::path program = fs::canonical("/proc/self/exe", error);
    if (error) {
        GTEST_SKIP() << "no /proc/self/exe to check against";
    }
    EXPECT_EQ(programFolder(), program.parent_path().string());
}

}  // namespace
}  // namespace testamero
