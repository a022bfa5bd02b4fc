#pragma once

#include <string>

#include "io/printer_port.h"

namespace testamero::testing {

// A printer that keeps every byte it took, and can be told to refuse one.
class MemoryPrinterPort final : public PrinterPort {
  public:
    bool available() const override { return present; }
    PrinterAnswer send(unsigned char byte) override {
        ++attempts;
        if (attempts == failOnAttempt) {
            return failure;
        }
        bytes.push_back(static_cast<char>(byte));
        return PrinterAnswer::Accepted;
    }
    void reopen() override {
        ++reopens;
        present = presentAfterReopen;
    }

    std::string bytes;
    bool present = true;
    // Whether the printer is there once it is opened afresh: false for one still unplugged.
    bool presentAfterReopen = true;
    // The attempt (counting from 1) that is refused with the failure below; 0 for none.
    long failOnAttempt = 0;
    PrinterAnswer failure = PrinterAnswer::Fault;
    long attempts = 0;
    int reopens = 0;
};

}  // namespace testamero::testing
