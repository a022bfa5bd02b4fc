#include "platform/printers/printer_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "io/failure.h"
#include "io/printer.h"
#include "platform/system/stream_signals.h"
#include "support/unprivileged.h"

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
        EXPECT_TRUE(failure.location().has_value());
        return failure.kind();
    }
    return std::nullopt;
}

struct Stop {
    FailureKind kind;
    std::string location;
    std::string cause;
};

template <typename Printing>
std::optional<Stop> stopOf(Printing printing) {
    try {
        printing();
    } catch (const Failure& failure) {
        return Stop{failure.kind(), failure.location() ? formatLocation(*failure.location()) : "",
                    failure.cause()};
    }
    return std::nullopt;
}

// Reads what a non-blocking descriptor holds now.
std::string drain(int descriptor) {
    std::string all;
    char buffer[4096];
    for (ssize_t got; (got = ::read(descriptor, buffer, sizeof buffer)) > 0;) {
        all.append(buffer, static_cast<std::size_t>(got));
    }
    return all;
}

// The program ignores SIGPIPE and SIGXFSZ from its start. A test does so from their defaults
// (which would end the test process, as they would the program) and puts back what it had.
class StreamSignalsIgnored {
  public:
    StreamSignalsIgnored() {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            EXPECT_EQ(::sigaction(kSignals[i], &byDefault, &saved_[i]), 0);
        }
        EXPECT_TRUE(ignoreStreamSignals());
    }
    ~StreamSignalsIgnored() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            ::sigaction(kSignals[i], &saved_[i], nullptr);
        }
    }
    StreamSignalsIgnored(const StreamSignalsIgnored&) = delete;
    StreamSignalsIgnored& operator=(const StreamSignalsIgnored&) = delete;

  private:
    static constexpr std::array<int, 2> kSignals{SIGPIPE, SIGXFSZ};
    std::array<struct sigaction, 2> saved_{};
};

// A named pipe with a non-blocking reader of the test's own, opened before the printer so that
// the printer finds it read; its room is cut to the smallest the system allows.
class ReadPipe {
  public:
    explicit ReadPipe(const TemporaryFolder& folder) : path_(folder.file("printer.fifo")) {
        EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
        reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(reader_, 0);
        const int room = ::fcntl(reader_, F_SETPIPE_SZ, 4096);
        EXPECT_GT(room, 0);
        room_ = static_cast<std::size_t>(room);
    }
    ~ReadPipe() { closeReader(); }
    ReadPipe(const ReadPipe&) = delete;
    ReadPipe& operator=(const ReadPipe&) = delete;

    const std::string& path() const { return path_; }
    std::size_t room() const { return room_; }
    int reader() const { return reader_; }
    void closeReader() {
        if (reader_ >= 0) {
            ::close(reader_);
            reader_ = -1;
        }
    }

  private:
    std::string path_;
    int reader_ = -1;
    std::size_t room_ = 0;
};

// Distinct bytes, so that a byte out of place or lost shows.
std::string numberedRun(std::size_t length) {
    std::string run;
    for (std::size_t i = 0; i < length; ++i) {
        run += static_cast<char>('A' + i % 23);
    }
    return run;
}

// How many write calls this process has made so far, as the kernel counts them.
std::optional<long> writeCalls() {
    std::ifstream io("/proc/self/io");
    for (std::string name; io >> name;) {
        long value = 0;
        io >> value;
        if (name == "syscw:") {
            return value;
        }
    }
    return std::nullopt;
}

struct StatusCase {
    const char* name;
    int status;
    PrinterAnswer answer;
};

class ParallelStatus : public ::testing::TestWithParam<StatusCase> {};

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

// A parallel port the machine need not have: the node is /dev/null, which takes every byte, and
// the port's answers are the test's. The status byte is ready unless the test has queued others,
// which come one a request.
struct FakeParallelPort {
    static constexpr int kReady = 0xD8;

    bool isPort = true;
    bool answersStatus = true;
    std::vector<int> statuses;
    int statusRequests = 0;
    int resets = 0;

    ParallelPortCalls calls() {
        return {[this](const struct stat&) { return isPort; },
                [this](int, int& status) {
                    ++statusRequests;
                    status = kReady;
                    if (!statuses.empty()) {
                        status = statuses.front();
                        statuses.erase(statuses.begin());
                    }
                    return answersStatus;
                },
                [this](int) { ++resets; }};
    }
};

struct PortCase {
    const char* name;
    bool isPort;
    bool answersStatus;
    bool recognised;
};

class ParallelPortDevice : public ::testing::TestWithParam<PortCase> {};

// A node of the parallel printer driver that answers the status request is a parallel port:
// reset once at every opening, and written a byte at a time. Any other node is written as a
// stream, and neither reset nor asked its status again.
TEST_P(ParallelPortDevice, IsRecognisedAndResetAtEveryOpening) {
    FakeParallelPort port;
    port.isPort = GetParam().isPort;
    port.answersStatus = GetParam().answersStatus;
    PrinterDevice device("/dev/null", kPrinterWaitingTime, port.calls());
    ASSERT_TRUE(device.available());
    EXPECT_EQ(device.takesOneByteAtATime(), GetParam().recognised);
    EXPECT_EQ(port.resets, GetParam().recognised ? 1 : 0);
    const int requestsAtOpening = port.statusRequests;
    const PrinterReply reply = device.send("AB");
    EXPECT_EQ(reply.taken, 2U);
    EXPECT_EQ(reply.answer, PrinterAnswer::Accepted);
    EXPECT_EQ(port.statusRequests - requestsAtOpening, GetParam().recognised ? 2 : 0);
    device.reopen();
    EXPECT_EQ(port.resets, GetParam().recognised ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ParallelPortDevice,
                         ::testing::Values(PortCase{"Port", true, true, true},
                                           PortCase{"PortGivingNoStatus", true, false, false},
                                           PortCase{"OtherDevice", false, true, false}),
                         [](const ::testing::TestParamInfo<PortCase>& instance) {
                             return instance.param.name;
                         });

struct ByteStatusCase {
    const char* name;
    int statusAfterThirdByte;
    PrinterReply reply;
};

class ParallelPortByte : public ::testing::TestWithParam<ByteStatusCase> {};

// The status lines are read after every byte: the first byte they call a failure stops the run
// there, and the bytes before it count as taken.
TEST_P(ParallelPortByte, IsFollowedByItsStatus) {
    FakeParallelPort port;
    PrinterDevice device("/dev/null", kPrinterWaitingTime, port.calls());
    ASSERT_TRUE(device.takesOneByteAtATime());
    port.statuses = {FakeParallelPort::kReady, FakeParallelPort::kReady,
                     GetParam().statusAfterThirdByte};
    const PrinterReply reply = device.send("ABCDE");
    EXPECT_EQ(reply.taken, GetParam().reply.taken);
    EXPECT_EQ(reply.answer, GetParam().reply.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParallelPortByte,
    ::testing::Values(ByteStatusCase{"Ready", 0xD8, {5, PrinterAnswer::Accepted}},
                      ByteStatusCase{"PaperOutWithError", 0xF0, {2, PrinterAnswer::OutOfPaper}},
                      ByteStatusCase{"ErrorAlone", 0xD0, {2, PrinterAnswer::Fault}},
                      ByteStatusCase{"PaperOutAlone", 0xF8, {5, PrinterAnswer::Accepted}}),
    [](const ::testing::TestParamInfo<ByteStatusCase>& instance) { return instance.param.name; });

TEST(PrinterFile, IsCreatedOwnerOnlyAndAppendedToOnEveryOpening) {
    TemporaryFolder folder;
    const std::string path = folder.file("will.txt");
    {
        PrinterDevice device(path);
        ASSERT_TRUE(device.available());
        EXPECT_EQ(permissions(path), 0600u);
        Printer printer(device);
        printer.printLine("FIRST");
        printer.formFeed();
        printer.restart();
        printer.printText("AGAIN");
        printer.endCopy();
    }
    PrinterDevice device(path);
    Printer printer(device);
    printer.printLine("SECOND");
    EXPECT_EQ(readFile(path), "FIRST\r\n\fAGAINSECOND\r\n");
}

TEST(PrinterFile, EarlierPrintoutIsNeverTruncated) {
    TemporaryFolder folder;
    const std::string path = folder.file("will.txt");
    std::ofstream(path, std::ios::binary) << "EARLIER WILL\f";
    PrinterDevice device(path);
    Printer printer(device);
    printer.printLine("LAST WILL OF");
    EXPECT_EQ(readFile(path), "EARLIER WILL\fLAST WILL OF\r\n");
}

// Only a new file is refused through a link; one that is there is printed into wherever it is.
TEST(PrinterFile, ExistingFileReachedThroughALinkIsAppendedTo) {
    TemporaryFolder folder;
    const std::string target = folder.file("wills/will.txt");
    fs::create_directory(folder.file("wills"));
    std::ofstream(target, std::ios::binary) << "EARLIER\f";
    const std::string link = folder.file("printer");
    fs::create_symlink(target, link);
    PrinterDevice device(link);
    Printer printer(device);
    printer.printLine("LAST WILL OF");
    EXPECT_EQ(readFile(target), "EARLIER\fLAST WILL OF\r\n");
    EXPECT_TRUE(fs::is_symlink(link));
}

// A file that 32 bits cannot describe, by its size or by its date, is printed into like any
// other on every architecture, 32-bit ones included. The big file is sparse: it takes no room.
struct BeyondThirtyTwoBitsCase {
    const char* name;
    off_t size;
    time_t modified;
};

class PrinterFileBeyondThirtyTwoBits : public ::testing::TestWithParam<BeyondThirtyTwoBitsCase> {};

TEST_P(PrinterFileBeyondThirtyTwoBits, IsAppendedTo) {
    TemporaryFolder folder;
    const std::string path = folder.file("will.txt");
    const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(made, 0) << path;
    const timespec times[2]{{GetParam().modified, 0}, {GetParam().modified, 0}};
    const bool prepared = ::ftruncate(made, GetParam().size) == 0 && ::futimens(made, times) == 0;
    ::close(made);
    ASSERT_TRUE(prepared) << path;
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    if (before.st_mtime != GetParam().modified) {
        GTEST_SKIP() << "the file system of " << path << " cannot hold the date";
    }

    PrinterDevice device(path);
    ASSERT_TRUE(device.available());
    Printer printer(device);
    printer.printLine("LAST WILL OF");

    const std::string line = "LAST WILL OF\r\n";
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, GetParam().size + static_cast<off_t>(line.size()));
    std::string tail(line.size(), '\0');
    const int written = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(written, 0);
    EXPECT_EQ(::pread(written, tail.data(), tail.size(), GetParam().size),
              static_cast<ssize_t>(tail.size()));
    ::close(written);
    EXPECT_EQ(tail, line);
}

constexpr off_t kTwoGiB = off_t{2} * 1024 * 1024 * 1024;
// 2020-01-01 and 2040-01-01, both at midnight UTC.
constexpr time_t kIn2020 = 1577836800;
constexpr time_t kIn2040 = 2208988800;

INSTANTIATE_TEST_SUITE_P(Table, PrinterFileBeyondThirtyTwoBits,
                         ::testing::Values(BeyondThirtyTwoBitsCase{"PastTwoGiB", kTwoGiB + 1,
                                                                   kIn2020},
                                           BeyondThirtyTwoBitsCase{"WrittenAfter2038", 1, kIn2040}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(PrinterFailure, FullDeviceIsOutOfPaper) {
    PrinterDevice device("/dev/full");
    ASSERT_TRUE(device.available());
    Printer printer(device);
    EXPECT_EQ(failureOf([&] { printer.printLine("LAST WILL OF"); }), FailureKind::OutOfPaper);
    EXPECT_EQ(device.send("A").cause, "THE DISK IS FULL.");
}

class PrinterAbsent : public ::testing::TestWithParam<const char*> {};

// Each case is a stream that cannot be opened when the program starts: the channel then fails
// before it sends a byte, and no file is left behind in the printer's place.
TEST_P(PrinterAbsent, FirstOperationIsDeviceUnavailable) {
    TemporaryFolder folder;
    const std::string kind = GetParam();
    std::string path;
    if (kind == "missing folder") {
        path = folder.file("no-such-folder/will.txt");
    } else if (kind == "missing device node") {
        path = "/dev/testamero-no-such-printer-" + std::to_string(::getpid());
    } else if (kind == "folder") {
        path = folder.file("");
    } else if (kind == "pipe with no reader") {
        path = folder.file("printer.fifo");
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (kind == "dangling link") {
        path = folder.file("will.txt");
        fs::create_symlink(folder.file("missing.txt"), path);
    } else if (kind == "dangling link to a missing device node") {
        // Run as root, creating the link's target would put a plain file under /dev/.
        path = folder.file("printer");
        fs::create_symlink("/dev/testamero-no-such-printer-" + std::to_string(::getpid()), path);
    }
    const bool existedBefore = fs::exists(path);
    // Why the printer is not there, in the words the user is shown.
    const std::map<std::string, std::string> causes = {
        {"missing folder", "THE FOLDER " + folder.file("no-such-folder") + " IS NOT THERE."},
        {"missing device node", "THERE IS NO DEVICE " + path + "."},
        {"folder", path + " IS A FOLDER."},
        {"pipe with no reader", "NOTHING IS READING FROM THE PIPE " + path + "."},
        {"dangling link", path + " IS A LINK THAT LEADS NOWHERE."},
        {"dangling link to a missing device node", path + " IS A LINK THAT LEADS NOWHERE."},
    };

    PrinterDevice device(path);
    EXPECT_FALSE(device.available());
    EXPECT_EQ(device.absenceCause(), causes.at(kind));
    Printer printer(device);
    EXPECT_EQ(failureOf([&] { printer.printLine("LAST WILL OF"); }),
              FailureKind::DeviceUnavailable);
    EXPECT_EQ(fs::exists(path), existedBefore);
    if (!existedBefore) {
        std::error_code ignored;
        fs::remove(fs::is_symlink(path) ? fs::read_symlink(path) : fs::path(path), ignored);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PrinterAbsent,
                         ::testing::Values("missing folder", "missing device node", "folder",
                                           "pipe with no reader", "dangling link",
                                           "dangling link to a missing device node"),
                         [](const ::testing::TestParamInfo<const char*>& instance) {
                             std::string name;
                             for (const char* c = instance.param; *c != '\0'; ++c) {
                                 if (*c != ' ') {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

// A folder that takes no new file and a file that may not be written say which keeps the will
// out. Root may write anywhere, so the device is opened as an unprivileged user.
TEST(PrinterAbsentForWantOfPermission, SaysWhetherTheFolderOrTheFileRefuses) {
    TemporaryFolder folder;
    const std::string closed = folder.file("closed");
    ASSERT_TRUE(fs::create_directory(closed));
    const std::string readOnly = folder.file("closed/earlier.txt");
    std::ofstream(readOnly) << "EARLIER";
    fs::permissions(folder.file(""), fs::perms(0755));
    fs::permissions(closed, fs::perms(0555));
    fs::permissions(readOnly, fs::perms(0444));
    const std::optional<std::string> seen = testing::asAnUnprivilegedUser([&] {
        return PrinterDevice(closed + "/will.txt").absenceCause() + "|" +
               PrinterDevice(readOnly).absenceCause();
    });
    ASSERT_TRUE(seen.has_value()) << "the unprivileged child failed";
    EXPECT_EQ(*seen, "NO PERMISSION TO WRITE IN THE FOLDER " + closed +
                         ".|NO PERMISSION TO WRITE THE FILE " + readOnly + ".");
    EXPECT_FALSE(fs::exists(closed + "/will.txt"));
}

TEST(PrinterFailure, PtyWhoseMasterIsClosedIsADeviceFault) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    PrinterDevice device(::ptsname(master));
    ASSERT_TRUE(device.available());
    EXPECT_EQ(device.send("A").answer, PrinterAnswer::Accepted);

    ::close(master);
    Printer printer(device);
    EXPECT_EQ(failureOf([&] { printer.printLine("LAST WILL OF"); }), FailureKind::DeviceFault);
}

TEST(PrinterFailure, PipeWhoseReaderIsGoneIsADeviceFaultAndDoesNotEndTheProgram) {
    const StreamSignalsIgnored ignored;
    TemporaryFolder folder;
    ReadPipe pipe(folder);
    PrinterDevice device(pipe.path());
    ASSERT_TRUE(device.available());
    Printer printer(device);
    printer.printText("AB");
    printer.endCopy();
    EXPECT_EQ(drain(pipe.reader()), "AB");

    pipe.closeReader();
    EXPECT_EQ(failureOf([&] { printer.printLine("CD"); }), FailureKind::DeviceFault);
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
    for (const std::size_t size : {chunk.size(), std::size_t{1}}) {
        for (ssize_t put; (put = ::write(filler, chunk.data(), size)) > 0;) {
            filled += static_cast<std::size_t>(put);
        }
        ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
    }

    Printer printer(device);
    const auto started = std::chrono::steady_clock::now();
    const std::optional<Stop> stop = stopOf([&] { printer.printLine("XYZ"); });
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(stop->kind, FailureKind::DeviceTimeout);
    EXPECT_EQ(stop->cause, "THE PRINTER TOOK NOTHING FOR 0.1 SECONDS.");
    EXPECT_GE(std::chrono::steady_clock::now() - started, kWaitingTime);
    EXPECT_EQ(drain(reader), std::string(filled, '.'));

    // Once the printer takes bytes again, so does the device.
    EXPECT_EQ(device.send("Z").answer, PrinterAnswer::Accepted);
    EXPECT_EQ(drain(reader), "Z");
    ::close(filler);
    ::close(reader);
}

// What the channel sends for printLine of a text that starts a line: a line end after every 80
// bytes, and one at the end.
std::string lineAsSent(const std::string& text) {
    std::string run;
    for (std::size_t from = 0; from < text.size(); from += 80) {
        run += text.substr(from, 80);
        if (from + 80 <= text.size()) {
            run += "\r\n";
        }
    }
    return run + "\r\n";
}

// Where printLine reports its failures, as any failure of its bytes must be.
const std::string kAtPrintLine = "0002:0010";

struct StreamCase {
    const char* name;
    enum Kind { File, Pipe, Terminal } kind;
};

class PrinterStream : public ::testing::TestWithParam<StreamCase> {};

// A stream that takes the whole line costs one write call, not one a byte or one an item.
TEST_P(PrinterStream, TakesALineInOneWriteCall) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers make write calls of their own";
#endif
    if (!writeCalls()) {
        GTEST_SKIP() << "the kernel does not count this process's write calls";
    }
    TemporaryFolder folder;
    std::optional<ReadPipe> pipe;
    int master = -1;
    std::string path = folder.file("will.txt");
    if (GetParam().kind == StreamCase::Pipe) {
        pipe.emplace(folder);
        path = pipe->path();
    } else if (GetParam().kind == StreamCase::Terminal) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        path = ::ptsname(master);
    }
    PrinterDevice device(path);
    ASSERT_TRUE(device.available());
    Printer printer(device);
    const std::string text = numberedRun(100);

    long before = *writeCalls();
    printer.printLine(text);
    EXPECT_EQ(*writeCalls() - before, 1);

    // A wide signature row: forty one-space items and a text of forty.
    const std::string row = numberedRun(40);
    before = *writeCalls();
    for (int space = 0; space < 40; ++space) {
        printer.printText(" ");
    }
    printer.printLine(row);
    EXPECT_EQ(*writeCalls() - before, 1);

    const std::string sent = lineAsSent(text) + lineAsSent(std::string(40, ' ') + row);
    if (pipe) {
        EXPECT_EQ(drain(pipe->reader()), sent);
    } else if (master < 0) {
        EXPECT_EQ(readFile(path), sent);
    }
    if (master >= 0) {
        ::close(master);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PrinterStream,
                         ::testing::Values(StreamCase{"File", StreamCase::File},
                                           StreamCase{"Pipe", StreamCase::Pipe},
                                           StreamCase{"Terminal", StreamCase::Terminal}),
                         [](const ::testing::TestParamInfo<StreamCase>& each) {
                             return each.param.name;
                         });

// A file that reaches the size limit in the middle of a line takes the bytes up to the limit;
// the program survives SIGXFSZ and reports the limit as paper running out.
TEST(PrinterFailureInARun, FileAtItsSizeLimitIsOutOfPaperAfterTheBytesThatFit) {
    const StreamSignalsIgnored ignored;
    TemporaryFolder folder;
    const std::string path = folder.file("will.txt");
    std::ofstream(path, std::ios::binary) << "EARLIER\f";
    PrinterDevice device(path);
    Printer printer(device);
    const std::string text = numberedRun(100);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 8 + 50;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::optional<Stop> stop = stopOf([&] { printer.printLine(text); });
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);

    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(stop->kind, FailureKind::OutOfPaper);
    EXPECT_EQ(stop->location, kAtPrintLine);
    EXPECT_EQ(stop->cause, "THE FILE HAS REACHED THE SIZE LIMIT FOR FILES.");
    EXPECT_EQ(readFile(path), "EARLIER\f" + text.substr(0, 50));
}

// A pipe with room for part of a line takes that part; the rest waits for the reader until the
// waiting time is up, and is never sent.
TEST(PrinterFailureInARun, FullPipeTimesOutWithThePartItTookOnPaper) {
    TemporaryFolder folder;
    ReadPipe pipe(folder);
    PrinterDevice device(pipe.path(), 100ms);
    Printer printer(device);
    const std::string text = numberedRun(pipe.room() * 3 / 2);
    ASSERT_GT(lineAsSent(text).size(), pipe.room());

    const std::optional<Stop> stop = stopOf([&] { printer.printLine(text); });
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(stop->kind, FailureKind::DeviceTimeout);
    EXPECT_EQ(stop->location, kAtPrintLine);
    EXPECT_EQ(drain(pipe.reader()), lineAsSent(text).substr(0, pipe.room()));
    EXPECT_EQ(drain(pipe.reader()), "");
}

// The reader of a stream lets go of it while the printer waits for room in the middle of a run.
PrinterReply sendWhileTheReaderGoesAway(PrinterDevice& device, const std::string& run, int reader) {
    std::thread leaving([reader] {
        std::this_thread::sleep_for(100ms);
        ::close(reader);
    });
    const PrinterReply reply = device.send(run);
    leaving.join();
    return reply;
}

TEST(PrinterFailureInARun, PipeWhoseReaderGoesAwayIsAFaultAfterTheBytesItTook) {
    const StreamSignalsIgnored ignored;
    TemporaryFolder folder;
    ReadPipe pipe(folder);
    PrinterDevice device(pipe.path(), 5s);
    const PrinterReply reply =
        sendWhileTheReaderGoesAway(device, numberedRun(pipe.room() * 2), pipe.reader());
    EXPECT_EQ(reply.taken, pipe.room());
    EXPECT_EQ(reply.answer, PrinterAnswer::Fault);
}

TEST(PrinterFailureInARun, PtyClosedWhileItIsFullIsAFaultAfterTheBytesItTook) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    PrinterDevice device(::ptsname(master), 5s);
    const std::string run = numberedRun(std::size_t{1} << 20);
    const PrinterReply reply = sendWhileTheReaderGoesAway(device, run, master);
    EXPECT_GT(reply.taken, 0u);
    EXPECT_LT(reply.taken, run.size());
    EXPECT_EQ(reply.answer, PrinterAnswer::Fault);
}

// The waiting time is for a printer that stopped taking bytes, not for the whole run: a slow
// reader that keeps taking some is waited for as long as the run needs.
TEST(PrinterWaiting, CountsFromTheLastByteTakenNotFromTheStartOfTheRun) {
    TemporaryFolder folder;
    ReadPipe pipe(folder);
    constexpr auto kWaitingTime = 500ms;
    constexpr int kReads = 8;
    PrinterDevice device(pipe.path(), kWaitingTime);
    const std::string run = numberedRun(pipe.room() * kReads);
    std::string received;
    // One read each time, so that the run needs every one of them.
    std::thread reading([&] {
        std::string buffer(pipe.room(), '\0');
        for (int read = 0; read < kReads; ++read) {
            std::this_thread::sleep_for(kWaitingTime / 5);
            const ssize_t got = ::read(pipe.reader(), buffer.data(), buffer.size());
            received.append(buffer, 0, got > 0 ? static_cast<std::size_t>(got) : 0);
        }
    });
    const auto started = std::chrono::steady_clock::now();
    const PrinterReply reply = device.send(run);
    const auto took = std::chrono::steady_clock::now() - started;
    reading.join();
    received += drain(pipe.reader());
    EXPECT_EQ(reply.taken, run.size());
    EXPECT_EQ(reply.answer, PrinterAnswer::Accepted);
    EXPECT_EQ(received, run);
    // Otherwise the run would have fitted in one waiting time and the test shows nothing.
    EXPECT_GT(took, kWaitingTime);
}

struct MovedFileCase {
    const char* name;
    bool renamed;
    // What a new file made under the name meanwhile holds (log rotation), if one is made.
    const char* madeAfter;
};

class PrinterFileMoved : public ::testing::TestWithParam<MovedFileCase> {};

// The user looks for the will under the name they gave, so a copy goes there even when the file
// opened at start has been deleted or renamed meanwhile, and is added to a file made anew under
// the name (as log rotation does).
TEST_P(PrinterFileMoved, NextCopyGoesToAFreshFileUnderTheName) {
    TemporaryFolder folder;
    const std::string path = folder.file("will.txt");
    const std::string elsewhere = folder.file("renamed.txt");
    PrinterDevice device(path);
    Printer printer(device);
    printer.beginCopy(80);
    printer.printLine("FIRST COPY");
    printer.formFeed();
    printer.endCopy();
    if (GetParam().renamed) {
        fs::rename(path, elsewhere);
    } else {
        fs::remove(path);
    }
    const std::string madeAfter = GetParam().madeAfter == nullptr ? "" : GetParam().madeAfter;
    if (GetParam().madeAfter != nullptr) {
        std::ofstream(path, std::ios::binary) << madeAfter;
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    }

    printer.beginCopy(80);
    printer.printLine("SECOND COPY");
    printer.endCopy();
    EXPECT_EQ(readFile(path), madeAfter + "SECOND COPY\r\n");
    EXPECT_EQ(permissions(path), 0600u);
    if (GetParam().renamed) {
        EXPECT_EQ(readFile(elsewhere), "FIRST COPY\r\n\f");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrinterFileMoved,
    ::testing::Values(MovedFileCase{"Deleted", false, nullptr},
                      MovedFileCase{"Renamed", true, nullptr},
                      MovedFileCase{"RenamedAndMadeAgain", true, "ROTATED LOG STARTS\n"}),
    [](const ::testing::TestParamInfo<MovedFileCase>& each) { return each.param.name; });

// Opened afresh by the same rules: when the name now leads nowhere a file may be made, the
// printer is absent and the copy's first operation says so.
TEST(PrinterFileReplaced, ByADanglingLinkMakesTheCopyDeviceUnavailable) {
    TemporaryFolder folder;
    const std::string path = folder.file("will.txt");
    PrinterDevice device(path);
    ASSERT_TRUE(device.available());
    Printer printer(device);
    fs::remove(path);
    fs::create_symlink(folder.file("missing.txt"), path);

    printer.beginCopy(80);
    const std::optional<Stop> stop = stopOf([&] { printer.printLine("LAST WILL OF"); });
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(stop->kind, FailureKind::DeviceUnavailable);
    EXPECT_EQ(stop->location, kAtPrintLine);
    EXPECT_FALSE(fs::exists(folder.file("missing.txt")));
}

}  // namespace
}  // namespace testamero
