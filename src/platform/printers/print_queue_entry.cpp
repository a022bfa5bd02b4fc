#include <new>

#include "platform/printers/print_queue.h"

// The print-queue module's entry point. The program and the module are built by the same
// compiler from the same PrinterPort header, so the port crosses the boundary as it is; the
// caller deletes it.
extern "C" __attribute__((visibility("default"))) testamero::PrinterPort* testameroOpenPrintQueue(
    const char* name) {
    return new (std::nothrow) testamero::PrintQueue(name != nullptr ? name : "");
}
