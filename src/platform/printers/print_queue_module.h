#pragma once

#include <memory>
#include <string>

#include "io/printer_port.h"

namespace testamero {

// The module that holds the print-queue port, and so libcups and the libraries it needs, which
// a run that prints to a file or a device never loads.
inline constexpr const char* kPrintQueueModuleFile = "testamero-print-queue.so";
// The module's one entry point: makes the port for the named queue (empty for the print
// service's default queue), which the caller owns.
inline constexpr const char* kPrintQueueFactory = "testameroOpenPrintQueue";

// The print-queue port from the module, or nullptr with the reason in `why` when the module
// cannot be loaded. The module is looked for next to the executable (the build tree), then in
// the installed folder beside it, then in the folder the build was configured to install it in;
// always by an absolute path, never through a search path the environment can change.
std::unique_ptr<PrinterPort> loadPrintQueue(const std::string& name, std::string& why);

// A printer that is not there, for a queue whose module could not be loaded.
class AbsentPrinter final : public PrinterPort {
  public:
    bool available() const override { return false; }
    PrinterReply send(std::string_view) override { return {0, PrinterAnswer::Fault}; }
    void reopen() override {}
    CopyStart beginCopy(float) override { return {PrinterAnswer::Fault, std::nullopt}; }
    PrinterAnswer endCopy() override { return PrinterAnswer::Fault; }
};

}  // namespace testamero
