#pragma once

#include "io/printer_files.h"

namespace testamero {

// A file named at the print-again question becomes a printer device of its own: appended to,
// created owner-only, never a new name under /dev/. A name ending in ".pdf" becomes a PDF
// document on the system's paper instead.
class DevicePrinterFiles final : public PrinterFiles {
  public:
    std::unique_ptr<PrinterPort> open(const std::string& name) override;
};

}  // namespace testamero
