#pragma once

#include <stddef.h>

#include <memory>
#include <optional>
#include <string>

#include "io/printer_port.h"
#include "platform/printers/page_layout.h"

// The print-queue module's boundary, which the program and the module are built on from this one
// header. The module and the program each have a C++ runtime of their own, so nothing but C
// crosses: a handle to state that only the module makes, reads and frees, and numbers for the
// printer's answers (PrinterAnswer's), with their causes as text that the module keeps. No
// function lets an exception out; whatever goes wrong in the module comes back as an answer.
extern "C" {
#pragma GCC visibility push(default)

struct TestameroPrintQueue;

// Looks the queue up (an empty name is the user's default destination). Null only when the
// module could not make its state; a queue that is not there is a handle all the same.
TestameroPrintQueue* testameroOpenPrintQueue(const char* name) noexcept;
// 1 when the queue was there when it was last looked up, else 0.
int testameroPrintQueueIsThere(const TestameroPrintQueue* queue) noexcept;
// A copy of the will is about to be sent: the answer, and in *linesPerPage the lines a page
// holds on a printer that makes pages, 0 on one that does not.
int testameroBeginCopy(TestameroPrintQueue* queue, float charactersPerLine,
                       int* linesPerPage) noexcept;
// Sends the bytes: the answer, and in *taken how many of them, from the first, were taken.
int testameroSend(TestameroPrintQueue* queue, const char* bytes, size_t length,
                  size_t* taken) noexcept;
// The copy's last byte has been sent: the answer once the printer has the whole copy.
int testameroEndCopy(TestameroPrintQueue* queue) noexcept;
// Looks the queue up afresh, for another attempt after it failed.
void testameroReopenPrintQueue(TestameroPrintQueue* queue) noexcept;
// The program goes on with another printer: a job the queue could not cancel is tried again.
void testameroLeavePrintQueue(TestameroPrintQueue* queue) noexcept;
// The cause of the last answer that was not Accepted, or, after an open or a reopen, why the queue
// is not there, in the words the user is shown (the cause of a PrinterReply); empty when the
// module does not know it. The text is the handle's, good until the next call with the handle.
const char* testameroPrintQueueCause(const TestameroPrintQueue* queue) noexcept;
// Lets go of the queue and frees the handle; null is allowed.
void testameroClosePrintQueue(TestameroPrintQueue* queue) noexcept;
// 1, with its paper in points, for a queue that renders pages and so is sent a PDF document;
// 0 for one that is sent the bytes as they are.
int testameroPrintQueuePaper(const TestameroPrintQueue* queue, double* width,
                             double* length) noexcept;

#pragma GCC visibility pop
}

namespace testamero {

// A print queue's port, which also says on what paper a queue that renders pages prints.
class QueuePort : public PrinterPort {
  public:
    virtual std::optional<PaperSize> pagePaper() const { return std::nullopt; }
};

// The port behind the boundary, made by the module's own code for the named queue. It may throw;
// the boundary catches.
std::unique_ptr<QueuePort> openPrintQueuePort(const std::string& name);

}  // namespace testamero
