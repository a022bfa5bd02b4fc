#pragma once

#include <memory>
#include <string>

#include "io/printer_port.h"

namespace testamero {

// Opens a file as the printer, by the rules that the printer setting's files follow. Abstract so
// that tests can print into memory; the real one opens the printer device.
class PrinterFiles {
  public:
    virtual ~PrinterFiles() = default;

    // A port that is not available when the file could not be opened.
    virtual std::unique_ptr<PrinterPort> open(const std::string& name) = 0;
};

}  // namespace testamero
