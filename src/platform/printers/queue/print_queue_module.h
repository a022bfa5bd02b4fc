#pragma once

#include <memory>
#include <string>

#include "io/printer_port.h"
#include "platform/printers/pdf/pdf_fonts.h"

namespace testamero {

// The module that holds the print-queue port, and so libcups and the libraries it needs, which
// a run that prints to a file or a device never loads.
inline constexpr const char* kPrintQueueModuleFile = "testamero-print-queue.so";

// The print-queue port from the module. When the module cannot be loaded or cannot open the
// queue, the port is an absent printer and `why` says why in words. The module is looked for
// next to the executable (the build tree), then in the installed folder beside it, then in the
// folder the build was configured to install it in; always by an absolute path, never through a
// search path the environment can change.
// A queue that renders pages is sent the program's PDF document, in fonts from the source.
std::unique_ptr<PrinterPort> loadPrintQueue(const std::string& name, std::string& why,
                                            PdfFontSource& fonts);

}  // namespace testamero
