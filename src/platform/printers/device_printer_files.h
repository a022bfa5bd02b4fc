#pragma once

#include "io/printer_files.h"
#include "platform/printers/pdf/pdf_fonts.h"

namespace testamero {

// The printer for a file name, as the setting and the print-again question both have it: a name
// ending in ".pdf" is a PDF document on the system's paper, with fonts from the source, any
// other a printer device.
std::unique_ptr<PrinterPort> openPrinterFile(const std::string& name, PdfFontSource& fonts);

// A file named at the print-again question becomes a printer device of its own: appended to,
// created owner-only, never a new name under /dev/. A name ending in ".pdf" becomes a PDF
// document on the system's paper instead.
class DevicePrinterFiles final : public PrinterFiles {
  public:
    explicit DevicePrinterFiles(PdfFontSource& fonts) : fonts_(&fonts) {}
    std::unique_ptr<PrinterPort> open(const std::string& name) override;

  private:
    PdfFontSource* fonts_;
};

}  // namespace testamero
