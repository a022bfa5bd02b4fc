#pragma once

#include <string>
#include <utility>

#include "io/printer_port.h"

namespace testamero {

// A printer that is not there and cannot come: a print queue whose module could not be loaded,
// or could not open the queue. The channel reports it as Device Unavailable before any byte,
// with the cause it was made with.
class AbsentPrinter final : public PrinterPort {
  public:
    explicit AbsentPrinter(std::string cause = {}) : cause_(std::move(cause)) {}

    bool available() const override { return false; }
    std::string absenceCause() const override { return cause_; }
    PrinterReply send(std::string_view) override { return {0, PrinterAnswer::Fault, cause_}; }
    void reopen() override {}
    CopyStart beginCopy(float) override { return {PrinterAnswer::Fault, std::nullopt, cause_}; }
    CopyEnd endCopy() override { return {PrinterAnswer::Fault, cause_}; }

  private:
    std::string cause_;
};

}  // namespace testamero
