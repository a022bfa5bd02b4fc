/*
 * Turns a file name into a printer port, judging by the name alone; the class only supplies its
 * font source.
 */
#include "platform/printers/device_printer_files.h"

#include "platform/printers/pdf/paper_size.h"
#include "platform/printers/pdf/pdf_document.h"
#include "platform/printers/printer_device.h"

namespace testamero {

std::unique_ptr<PrinterPort> openPrinterFile(const std::string& name, PdfFontSource& fonts) {
    if (namesAPdfDocument(name)) {
        return std::make_unique<PdfDocument>(name, systemPaperSize(), fonts);
    }
    // Never a null pointer: a path that cannot be opened shows in available() instead.
    return std::make_unique<PrinterDevice>(name);
}

std::unique_ptr<PrinterPort> DevicePrinterFiles::open(const std::string& name) {
    return openPrinterFile(name, *fonts_);
}

}  // namespace testamero
