#pragma once

#include "io/printer_port.h"

namespace testamero {

// A printer that is not there and cannot come: a print queue whose module could not be loaded,
// or could not open the queue. The channel reports it as Device Unavailable before any byte.
class AbsentPrinter final : public PrinterPort {
  public:
    bool available() const override { return false; }
    PrinterReply send(std::string_view) override { return {0, PrinterAnswer::Fault}; }
    void reopen() override {}
    CopyStart beginCopy(float) override { return {PrinterAnswer::Fault, std::nullopt}; }
    PrinterAnswer endCopy() override { return PrinterAnswer::Fault; }
};

}  // namespace testamero
