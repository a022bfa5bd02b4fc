#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "io/printer_files.h"
#include "io/printer_port.h"

namespace testamero::testing {

// A printer that keeps every byte it took, and can be told to refuse one.
class MemoryPrinterPort final : public PrinterPort {
  public:
    bool available() const override { return present; }
    std::string absenceCause() const override { return absentBecause; }
    bool takesOneByteAtATime() const override { return oneByteAtATime; }
    PrinterReply send(std::string_view run) override {
        runs.emplace_back(run);
        for (std::size_t index = 0; index < run.size(); ++index) {
            ++attempts;
            if (attempts == failOnAttempt) {
                return {index, failure, failureCause};
            }
            bytes.push_back(run[index]);
        }
        return {run.size(), PrinterAnswer::Accepted};
    }
    void reopen() override {
        ++reopens;
        present = presentAfterReopen;
    }
    void leave() override { ++leaves; }
    CopyStart beginCopy(float charactersPerLine) override {
        copyWidths.push_back(charactersPerLine);
        return {beginCopyAnswer, linesPerPage, beginCopyCause};
    }
    CopyEnd endCopy() override {
        ++copiesEnded;
        return {endCopyAnswer, endCopyCause};
    }

    std::string bytes;
    // Every run handed over, as the channel cut them.
    std::vector<std::string> runs;
    bool present = true;
    // Like the parallel port of a line printer it takes a byte at a time, each byte an attempt,
    // and so is handed each line as it is ended; false for a stream that takes several lines in
    // a run, as a file does.
    bool oneByteAtATime = true;
    // Whether the printer is there once it is opened afresh: false for one still unplugged.
    bool presentAfterReopen = true;
    // The attempt (counting bytes from 1) that is refused with the failure below; 0 for none.
    long failOnAttempt = 0;
    PrinterAnswer failure = PrinterAnswer::Fault;
    // The causes the printer gives with its answers, and for not being there.
    std::string failureCause;
    std::string beginCopyCause;
    std::string endCopyCause;
    std::string absentBecause;
    long attempts = 0;
    int reopens = 0;
    int leaves = 0;
    // The width each copy was begun with, and how many were ended.
    std::vector<float> copyWidths;
    int copiesEnded = 0;
    // What the printer says of its pages; nothing for a line printer.
    std::optional<int> linesPerPage;
    // What the printer answers when a copy begins and when it ends.
    PrinterAnswer beginCopyAnswer = PrinterAnswer::Accepted;
    PrinterAnswer endCopyAnswer = PrinterAnswer::Accepted;
};

// A port that hands everything on to a memory printer kept elsewhere, so that a test can read
// what was printed after the program let go of the port.
class PortView final : public PrinterPort {
  public:
    explicit PortView(MemoryPrinterPort& port) : port_(port) {}
    bool available() const override { return port_.available(); }
    std::string absenceCause() const override { return port_.absenceCause(); }
    bool takesOneByteAtATime() const override { return port_.takesOneByteAtATime(); }
    PrinterReply send(std::string_view run) override { return port_.send(run); }
    void reopen() override { port_.reopen(); }
    void leave() override { port_.leave(); }
    CopyStart beginCopy(float charactersPerLine) override {
        return port_.beginCopy(charactersPerLine);
    }
    CopyEnd endCopy() override { return port_.endCopy(); }

  private:
    MemoryPrinterPort& port_;
};

// Files named for the will, each a memory printer of its own.
class MemoryPrinterFiles final : public PrinterFiles {
  public:
    std::unique_ptr<PrinterPort> open(const std::string& name) override {
        opened.push_back(name);
        MemoryPrinterPort& file = files[name];
        file.present = !unopenable.contains(name);
        return std::make_unique<PortView>(file);
    }

    std::map<std::string, MemoryPrinterPort> files;
    // Names that cannot be opened: their ports are not available.
    std::set<std::string> unopenable;
    std::vector<std::string> opened;
};

}  // namespace testamero::testing
