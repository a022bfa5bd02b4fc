#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/printer_port.h"

namespace testamero::testing {

// A printer that keeps every byte it took, and can be told to refuse one.
class MemoryPrinterPort final : public PrinterPort {
  public:
    bool available() const override { return present; }
    PrinterReply send(std::string_view run) override {
        runs.emplace_back(run);
        for (std::size_t index = 0; index < run.size(); ++index) {
            ++attempts;
            if (attempts == failOnAttempt) {
                return {index, failure};
            }
            bytes.push_back(run[index]);
        }
        return {run.size(), PrinterAnswer::Accepted};
    }
    void reopen() override {
        ++reopens;
        present = presentAfterReopen;
    }
    CopyStart beginCopy(float charactersPerLine) override {
        copyWidths.push_back(charactersPerLine);
        return {beginCopyAnswer, linesPerPage};
    }
    PrinterAnswer endCopy() override {
        ++copiesEnded;
        return endCopyAnswer;
    }

    std::string bytes;
    // Every run handed over, as the channel cut them.
    std::vector<std::string> runs;
    bool present = true;
    // Whether the printer is there once it is opened afresh: false for one still unplugged.
    bool presentAfterReopen = true;
    // The attempt (counting bytes from 1) that is refused with the failure below; 0 for none.
    long failOnAttempt = 0;
    PrinterAnswer failure = PrinterAnswer::Fault;
    long attempts = 0;
    int reopens = 0;
    // The width each copy was begun with, and how many were ended.
    std::vector<float> copyWidths;
    int copiesEnded = 0;
    // What the printer says of its pages; nothing for a line printer.
    std::optional<int> linesPerPage;
    // What the printer answers when a copy begins and when it ends.
    PrinterAnswer beginCopyAnswer = PrinterAnswer::Accepted;
    PrinterAnswer endCopyAnswer = PrinterAnswer::Accepted;
};

}  // namespace testamero::testing
