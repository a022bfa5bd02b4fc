#include "platform/printers/queue/print_queue_boundary.h"

#include <string_view>
#include <utility>

// The queue's name is kept so that a port lost to a failed reopen can be made again.
struct TestameroPrintQueue {
    std::string name;
    std::unique_ptr<testamero::QueuePort> port;
};

namespace testamero {

namespace {

int numberOf(PrinterAnswer answer) {
    return static_cast<int>(answer);
}

// The one place where anything that goes wrong inside the module, a shortage of memory
// included, becomes the printer's answer: a fault, as for any printer that gives up. A queue
// whose port was lost is a fault too.
template <typename Step>
int answerOrFault(TestameroPrintQueue* queue, Step&& step) noexcept {
    if (queue == nullptr || queue->port == nullptr) {
        return numberOf(PrinterAnswer::Fault);
    }
    try {
        return numberOf(std::forward<Step>(step)(*queue->port));
    } catch (...) {
        return numberOf(PrinterAnswer::Fault);
    }
}

}  // namespace

}  // namespace testamero

using testamero::answerOrFault;
using testamero::PrinterPort;

TestameroPrintQueue* testameroOpenPrintQueue(const char* name) noexcept {
    try {
        auto queue = std::make_unique<TestameroPrintQueue>();
        queue->name = name != nullptr ? name : "";
        queue->port = testamero::openPrintQueuePort(queue->name);
        return queue->port != nullptr ? queue.release() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

int testameroPrintQueueIsThere(const TestameroPrintQueue* queue) noexcept {
    try {
        return queue != nullptr && queue->port != nullptr && queue->port->available() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int testameroBeginCopy(TestameroPrintQueue* queue, float charactersPerLine,
                       int* linesPerPage) noexcept {
    *linesPerPage = 0;
    return answerOrFault(queue, [&](PrinterPort& port) {
        const testamero::CopyStart start = port.beginCopy(charactersPerLine);
        *linesPerPage = start.linesPerPage.value_or(0);
        return start.answer;
    });
}

int testameroSend(TestameroPrintQueue* queue, const char* bytes, size_t length,
                  size_t* taken) noexcept {
    *taken = 0;
    return answerOrFault(queue, [&](PrinterPort& port) {
        const testamero::PrinterReply reply = port.send(std::string_view(bytes, length));
        *taken = reply.taken;
        return reply.answer;
    });
}

int testameroEndCopy(TestameroPrintQueue* queue) noexcept {
    return answerOrFault(queue, [](PrinterPort& port) { return port.endCopy().answer; });
}

// A port that cannot be opened afresh is let go of, and the queue is absent until a later
// reopen makes it again.
void testameroReopenPrintQueue(TestameroPrintQueue* queue) noexcept {
    if (queue == nullptr) {
        return;
    }
    try {
        if (queue->port != nullptr) {
            queue->port->reopen();
        } else {
            queue->port = testamero::openPrintQueuePort(queue->name);
        }
    } catch (...) {
        queue->port.reset();
    }
}

void testameroLeavePrintQueue(TestameroPrintQueue* queue) noexcept {
    if (queue == nullptr || queue->port == nullptr) {
        return;
    }
    try {
        queue->port->leave();
    } catch (...) {
        queue->port.reset();
    }
}

void testameroClosePrintQueue(TestameroPrintQueue* queue) noexcept {
    delete queue;
}

int testameroPrintQueuePaper(const TestameroPrintQueue* queue, double* width,
                             double* length) noexcept {
    *width = 0;
    *length = 0;
    try {
        if (queue == nullptr || queue->port == nullptr) {
            return 0;
        }
        const std::optional<testamero::PaperSize> paper = queue->port->pagePaper();
        if (!paper) {
            return 0;
        }
        *width = paper->width;
        *length = paper->length;
        return 1;
    } catch (...) {
        return 0;
    }
}
