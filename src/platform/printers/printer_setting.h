#pragma once

#include <memory>
#include <string>

#include "io/printer_port.h"
#include "platform/printers/pdf/pdf_fonts.h"
#include "platform/printers/printer_device.h"

namespace testamero {

// The environment variable that names the printer.
inline constexpr const char* kPrinterSetting = "TESTAMERO_PRINTER";
// The first parallel printer, which comes first when the setting is absent or empty.
inline constexpr const char* kDefaultPrinterPath = "/dev/lp0";

// The setting's prefix that names a queue of the print service rather than a stream.
inline constexpr const char* kQueuePrefix = "cups:";

// What the printer setting asks for: a print queue (an empty name is the print service's default
// queue), a PDF document or a stream named by its path, or, with no setting, the first printer
// that is there.
struct PrinterChoice {
    enum class Kind { Queue, Document, Stream, FirstThere };
    Kind kind = Kind::FirstThere;
    std::string name;
};

PrinterChoice printerChoiceFrom(const char* setting);

// How the line that says why the print queue's module could not be loaded begins.
inline constexpr const char* kNoPrintQueuePrefix = "testamero: no print queue: ";

// Opens the printer the setting asks for, once, at start. With no setting the parallel printer
// comes first when its device is there, then the user's default destination when there is
// one; with neither, the parallel printer stands for an absent printer, as it always has. A
// print queue whose module cannot be loaded is absent, and why is written to `complaints` in
// one line. A PDF document takes its fonts from the source.
std::unique_ptr<PrinterPort> openChosenPrinter(const char* setting, int complaints,
                                               PdfFontSource& fonts);

}  // namespace testamero
