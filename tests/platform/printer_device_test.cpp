/*
 * Tests the printer device against real kernel objects: ordinary files, /dev/full, FIFOs and a
 * pseudo-terminal, each chosen because it makes opening or writing succeed or fail in a known way.
 * Most cases put a Printer on top of a PrinterDevice, print through it and compare either the
 * bytes that arrived or the kind of Failure thrown. The path setting and the decoding of parallel
 * port status are checked as plain functions, without a device.
 */
#include "platform/printer_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "io/failure.h"
#include "io/printer.h"

namespace testamero {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A folder of its own for one test, removed afterwards.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "testamero-printer-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TemporaryFolder() {
        // The error_code overload reports a failed removal instead of throwing, which a destructor
        // must not do.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The mask keeps the set-id and sticky bits too, so a result equal to 0600 also rules those out.
unsigned permissions(const std::string& path) {
    struct stat about {};
    EXPECT_EQ(::stat(path.c_str(), &about), 0) << path;
    return about.st_mode & 07777u;
}

// Runs the printing and gives the failure it stopped with, if any.
template <typename Printing>
std::optional<FailureKind> failureOf(Printing printing) {
    try {
        printing();
    } catch (const Failure& failure) {
        // Every failure that passes through here must also carry a location, whatever its kind.
        // Exceptions of other types are not caught and fail the test by themselves.
        EXPECT_TRUE(failure.location().has_value());
        return failure.kind();
    }
    // An empty result equals no FailureKind, so printing that wrongly succeeds fails the caller's
    // comparison.
    return std::nullopt;
}

// Reads what a non-blocking descriptor holds now.
std::string drain(int descriptor) {
    std::string all;
    char buffer[4096];
    // Ends at 0, when no writer is left, or at -1, when the pipe is empty for now. On a blocking
    // descriptor with a writer still open it would wait forever.
    for (ssize_t got; (got = ::read(descriptor, buffer, sizeof buffer)) > 0;) {
        all.append(buffer, static_cast<std::size_t>(got));
    }
    return all;
}

TEST(PrinterSetting, NamesTheStreamOrFallsBackToTheFirstParallelPrinter) {
    EXPECT_EQ(printerPathFrom(nullptr), "/dev/lp0");
    EXPECT_EQ(printerPathFrom(""), "/dev/lp0");
    EXPECT_EQ(printerPathFrom("will.txt"), "will.txt");
}

struct StatusCase {
    const char* name;
    int status;
    PrinterAnswer answer;
};

class ParallelStatus : public ::testing::TestWithParam<StatusCase> {};

// Paper out counts only together with the error line. 0xF0 has 0x20 set and 0x08 clear, so it is
// OutOfPaper; 0xF8 has both set and is Accepted; 0xD0 has both clear and is Fault.
TEST_P(ParallelStatus, ReadsPaperOutAndTheActiveLowErrorLine) {
    EXPECT_EQ(answerForParallelStatus(GetParam().status), GetParam().answer);
}

// Status bytes as a port reports them: 0x80 not busy, 0x40 acknowledge (idle high), 0x20 paper
// out, 0x10 selected, 0x08 the error line, high while there is no error.
INSTANTIATE_TEST_SUITE_P(
    Table, ParallelStatus,
    ::testing::Values(StatusCase{"Ready", 0xD8, PrinterAnswer::Accepted},
                      StatusCase{"PaperOutWithError", 0xF0, PrinterAnswer::OutOfPaper},
                      StatusCase{"PaperOutWithErrorWhileBusy", 0x20, PrinterAnswer::OutOfPaper},
                      StatusCase{"ErrorAlone", 0xD0, PrinterAnswer::Fault},
                      StatusCase{"PaperOutAloneIsNoFailure", 0xF8, PrinterAnswer::Accepted},
                      StatusCase{"OfflineWithoutErrorIsNoFailure", 0xC8, PrinterAnswer::Accepted}),
    [](const ::testing::TestParamInfo<StatusCase>& instance) { return instance.param.name; });

TEST(PrinterFile, IsCreatedOwnerOnlyAndAppendedToOnEveryOpening) {
    TemporaryFolder folder;
    const std::string path = folder.file("will.txt");
    {
        PrinterDevice device(path);
        ASSERT_TRUE(device.available());
        // Checked before anything is printed: the file must have its owner-only mode from the
        // opening on, not from the first byte.
        EXPECT_EQ(permissions(path), 0600u);
        Printer printer(device);
        printer.printLine("FIRST");
        printer.formFeed();
        printer.restart();
        printer.printText("AGAIN");
    }
    PrinterDevice device(path);
    Printer printer(device);
    printer.printLine("SECOND");
    // printText adds no line end, so AGAIN runs straight into SECOND from the second device. The
    // restart in between leaves no byte of its own.
    EXPECT_EQ(readFile(path), "FIRST\r\n\fAGAINSECOND\r\n");
}

TEST(PrinterFile, EarlierPrintoutIsNeverTruncated) {
    TemporaryFolder folder;
    const std::string path = folder.file("will.txt");
    // The temporary stream is closed at the end of this statement, so the old printout is in the
    // file before the device opens it.
    std::ofstream(path, std::ios::binary) << "EARLIER WILL\f";
    PrinterDevice device(path);
    Printer printer(device);
    printer.printLine("LAST WILL OF");
    EXPECT_EQ(readFile(path), "EARLIER WILL\fLAST WILL OF\r\n");
}

TEST(PrinterFailure, FullDeviceIsOutOfPaper) {
    PrinterDevice device("/dev/full");
    ASSERT_TRUE(device.available());
    Printer printer(device);
    EXPECT_EQ(failureOf([&] { printer.printLine("LAST WILL OF"); }), FailureKind::OutOfPaper);
}

class PrinterAbsent : public ::testing::TestWithParam<const char*> {};

// Each case is a stream that cannot be opened when the program starts: the channel then fails
// before it sends a byte, and no file is left behind in the printer's place.
TEST_P(PrinterAbsent, FirstOperationIsDeviceUnavailable) {
    TemporaryFolder folder;
    // Held as a std::string so that the comparisons below go by content and not by pointer.
    const std::string kind = GetParam();
    std::string path;
    if (kind == "missing folder") {
        path = folder.file("no-such-folder/will.txt");
    } else if (kind == "missing device node") {
        path = "/dev/testamero-no-such-printer-" + std::to_string(::getpid());
    } else if (kind == "folder") {
        // An empty name gives the folder's own path with a trailing slash, and a directory cannot
        // be opened for writing.
        path = folder.file("");
    } else if (kind == "pipe with no reader") {
        // A non-blocking open for writing fails with ENXIO while a FIFO has no reader; a blocking
        // one would hang the test here.
        path = folder.file("printer.fifo");
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    // True for the folder and the FIFO, false for the two missing paths. Comparing it afterwards
    // catches a device that creates a file where there was none.
    const bool existedBefore = fs::exists(path);

    PrinterDevice device(path);
    EXPECT_FALSE(device.available());
    Printer printer(device);
    EXPECT_EQ(failureOf([&] { printer.printLine("LAST WILL OF"); }),
              FailureKind::DeviceUnavailable);
    EXPECT_EQ(fs::exists(path), existedBefore);
    if (!existedBefore) {
        // The missing device node lies in /dev, outside the temporary folder, so a file wrongly
        // created there has to be removed here.
        std::error_code ignored;
        fs::remove(path, ignored);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PrinterAbsent,
                         ::testing::Values("missing folder", "missing device node", "folder",
                                           "pipe with no reader"),
                         [](const ::testing::TestParamInfo<const char*>& instance) {
                             std::string name;
                             for (const char* c = instance.param; *c != '\0'; ++c) {
                                 // GoogleTest does not allow spaces in parameter names, so
                                 // "missing folder" becomes "missingfolder".
                                 if (*c != ' ') {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

TEST(PrinterFailure, PtyWhoseMasterIsClosedIsADeviceFault) {
    // O_NOCTTY keeps the terminal from becoming the controlling one of the test process. The slave
    // side can be opened only after grantpt and unlockpt.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    PrinterDevice device(::ptsname(master));
    ASSERT_TRUE(device.available());
    // Shows that the device works while the master is open, so the later fault comes from closing
    // it.
    EXPECT_EQ(device.send("A").answer, PrinterAnswer::Accepted);

    ::close(master);
    Printer printer(device);
    EXPECT_EQ(failureOf([&] { printer.printLine("LAST WILL OF"); }), FailureKind::DeviceFault);
}

TEST(PrinterFailure, PipeWhoseReaderIsGoneIsADeviceFaultAndDoesNotEndTheProgram) {
    TemporaryFolder folder;
    const std::string path = folder.file("printer.fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // The reader has to be open before the device, which otherwise finds a FIFO without a reader
    // and is unavailable.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    PrinterDevice device(path);
    ASSERT_TRUE(device.available());
    Printer printer(device);
    printer.printText("AB");
    EXPECT_EQ(drain(reader), "AB");

    // SIGPIPE at its default would end this test process, as it would the program.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    struct sigaction saved {};
    ASSERT_EQ(::sigaction(SIGPIPE, &byDefault, &saved), 0);
    ::close(reader);
    EXPECT_EQ(failureOf([&] { printer.printLine("CD"); }), FailureKind::DeviceFault);

    sigset_t blocked;
    // With a null set the call changes nothing and only reads the current mask. SIGPIPE must not
    // still be blocked once the failed write is over.
    ASSERT_EQ(::sigprocmask(SIG_BLOCK, nullptr, &blocked), 0);
    EXPECT_EQ(::sigismember(&blocked, SIGPIPE), 0) << "SIGPIPE left blocked";
    ::sigaction(SIGPIPE, &saved, nullptr);
}

TEST(PrinterFailure, PrinterThatTakesNoByteTimesOutAfterTheWaitingTime) {
    TemporaryFolder folder;
    const std::string path = folder.file("printer.fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    constexpr auto kWaitingTime = 100ms;
    PrinterDevice device(path, kWaitingTime);
    ASSERT_TRUE(device.available());

    // Fill the pipe to the last byte through a writer of the test's own.
    const int filler = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(filler, 0);
    const std::string chunk(4096, '.');
    std::size_t filled = 0;
    // Whole chunks go first for speed. A write of 4096 bytes is atomic and is refused when less
    // room than that is left, so single bytes then fill the remainder.
    for (const std::size_t size : {chunk.size(), std::size_t{1}}) {
        for (ssize_t put; (put = ::write(filler, chunk.data(), size)) > 0;) {
            filled += static_cast<std::size_t>(put);
        }
        // Only a full pipe may end the loop; any other error would leave room and spoil the
        // timeout.
        ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
    }

    Printer printer(device);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(failureOf([&] { printer.printLine("XYZ"); }), FailureKind::DeviceTimeout);
    // Only the lower bound is checked, since a busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - started, kWaitingTime);
    // Nothing but the filler's dots may arrive, so no part of XYZ was sent. Draining also makes
    // the room the next send needs.
    EXPECT_EQ(drain(reader), std::string(filled, '.'));

    // Once the printer takes bytes again, so does the device.
    EXPECT_EQ(device.send("Z").answer, PrinterAnswer::Accepted);
    EXPECT_EQ(drain(reader), "Z");
    ::close(filler);
    ::close(reader);
}

}  // namespace
}  // namespace testamero
