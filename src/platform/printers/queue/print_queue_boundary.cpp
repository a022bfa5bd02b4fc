#include "platform/printers/queue/print_queue_boundary.h"

#include <string_view>
#include <utility>

// The queue's name is kept so that a port lost to a failed reopen can be made again, and the
// cause of the port's last answer until the program has read it.
struct TestameroPrintQueue {
    std::string name;
    std::unique_ptr<testamero::QueuePort> port;
    std::string cause;
};

namespace testamero {

namespace {

int numberOf(PrinterAnswer answer) {
    return static_cast<int>(answer);
}

// The one place where anything that goes wrong inside the module, a shortage of memory
// included, becomes the printer's answer: a fault, as for any printer that gives up, whose cause
// is not known. A queue whose port was lost is a fault too. The step gives the answer and puts
// its cause into the handle.
template <typename Step>
int answerOrFault(TestameroPrintQueue* queue, Step&& step) noexcept {
    if (queue == nullptr) {
        return numberOf(PrinterAnswer::Fault);
    }
    queue->cause.clear();
    if (queue->port == nullptr) {
        return numberOf(PrinterAnswer::Fault);
    }
    try {
        return numberOf(std::forward<Step>(step)(*queue->port, queue->cause));
    } catch (...) {
        queue->cause.clear();
        return numberOf(PrinterAnswer::Fault);
    }
}

// After an open or a reopen: why the queue is not there.
void noteAbsence(TestameroPrintQueue& queue) {
    queue.cause.clear();
    if (queue.port != nullptr && !queue.port->available()) {
        queue.cause = queue.port->absenceCause();
    }
}

}  // namespace

}  // namespace testamero

using testamero::answerOrFault;
using testamero::noteAbsence;
using testamero::PrinterPort;

TestameroPrintQueue* testameroOpenPrintQueue(const char* name) noexcept {
    try {
        auto queue = std::make_unique<TestameroPrintQueue>();
        queue->name = name != nullptr ? name : "";
        queue->port = testamero::openPrintQueuePort(queue->name);
        if (queue->port == nullptr) {
            return nullptr;
        }
        noteAbsence(*queue);
        return queue.release();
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
    return answerOrFault(queue, [&](PrinterPort& port, std::string& cause) {
        testamero::CopyStart start = port.beginCopy(charactersPerLine);
        *linesPerPage = start.linesPerPage.value_or(0);
        cause = std::move(start.cause);
        return start.answer;
    });
}

int testameroSend(TestameroPrintQueue* queue, const char* bytes, size_t length,
                  size_t* taken) noexcept {
    *taken = 0;
    return answerOrFault(queue, [&](PrinterPort& port, std::string& cause) {
        testamero::PrinterReply reply = port.send(std::string_view(bytes, length));
        *taken = reply.taken;
        cause = std::move(reply.cause);
        return reply.answer;
    });
}

int testameroEndCopy(TestameroPrintQueue* queue) noexcept {
    return answerOrFault(queue, [](PrinterPort& port, std::string& cause) {
        testamero::CopyEnd end = port.endCopy();
        cause = std::move(end.cause);
        return end.answer;
    });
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
        noteAbsence(*queue);
    } catch (...) {
        queue->port.reset();
        queue->cause.clear();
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

const char* testameroPrintQueueCause(const TestameroPrintQueue* queue) noexcept {
    return queue != nullptr ? queue->cause.c_str() : "";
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
