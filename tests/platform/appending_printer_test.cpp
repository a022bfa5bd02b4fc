/*
 * Checks a printer port that writes single bytes to a path, by reading the file back through the
 * filesystem. The fixture gives each of its tests a fresh directory and removes it afterwards, so
 * a path starts out absent. The flag is true for a file the port may create and false for a device
 * it may only open.
 */
#include "platform/appending_printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testamero {
namespace {

class AppendingPrinterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = "/tmp/testamero-printer-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::string path(const std::string& name) const { return (directory_ / name).string(); }

    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void sendAll(PrinterPort& port, const std::string& bytes) {
        for (const char byte : bytes) {
            ASSERT_EQ(port.send(static_cast<unsigned char>(byte)), PrinterAnswer::Accepted);
        }
    }

  private:
    std::filesystem::path directory_;
};

TEST_F(AppendingPrinterTest, NewFileIsPrivateAndLaterPrintoutsAreAppended) {
    const std::string will = path("will.txt");
    {
        AppendingPrinterPort port(will, true);
        ASSERT_TRUE(port.available());
        sendAll(port, "FIRST\r\n\f");
    }
    {
        AppendingPrinterPort port(will, true);
        sendAll(port, "SECOND");
        // Reopening between the text and its form feed must neither truncate the file nor lose
        // what was sent.
        port.reopen();
        sendAll(port, "\f");
    }
    EXPECT_EQ(contents(will), "FIRST\r\n\fSECOND\f");
    struct stat status {};
    ASSERT_EQ(::stat(will.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(AppendingPrinterTest, MissingFolderIsUnavailableUntilItExists) {
    const std::string folder = path("later");
    AppendingPrinterPort port(folder + "/will.txt", true);
    EXPECT_FALSE(port.available());
    std::filesystem::create_directory(folder);
    // A failed opening is not final: the port tries the path again here, now that the folder
    // exists.
    port.reopen();
    ASSERT_TRUE(port.available());
    sendAll(port, "A");
    EXPECT_EQ(contents(folder + "/will.txt"), "A");
}

TEST_F(AppendingPrinterTest, DeviceThatIsNotThereIsNeverCreated) {
    const std::string device = path("lp0");
    AppendingPrinterPort port(device, false);
    EXPECT_FALSE(port.available());
    EXPECT_FALSE(std::filesystem::exists(device));
}

TEST(AppendingPrinter, FullDeviceIsOutOfPaper) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    // Opening /dev/full succeeds and each write to it fails with ENOSPC, so the port is available
    // and the shortage shows only in the answer to a byte.
    AppendingPrinterPort port("/dev/full", false);
    ASSERT_TRUE(port.available());
    EXPECT_EQ(port.send('A'), PrinterAnswer::OutOfPaper);
}

}  // namespace
}  // namespace testamero
