#include "platform/printers/queue/print_queue_module.h"

#include <algorithm>
#include <optional>

#include "platform/printers/absent_printer.h"
#include "platform/printers/module_loading.h"
#include "platform/printers/queue/print_queue_boundary.h"

namespace testamero {

namespace {

// The module's functions, each found by the name it is declared with.
struct ModuleFunctions {
    decltype(&testameroOpenPrintQueue) open = nullptr;
    decltype(&testameroPrintQueueIsThere) isThere = nullptr;
    decltype(&testameroBeginCopy) beginCopy = nullptr;
    decltype(&testameroSend) send = nullptr;
    decltype(&testameroEndCopy) endCopy = nullptr;
    decltype(&testameroReopenPrintQueue) reopen = nullptr;
    decltype(&testameroLeavePrintQueue) leave = nullptr;
    decltype(&testameroClosePrintQueue) close = nullptr;
};

#define TESTAMERO_FIND(module, functions, field, function) \
    findFunction(module, #function, (functions).field)

std::optional<ModuleFunctions> functionsOf(void* module) {
    ModuleFunctions functions;
    const bool found = TESTAMERO_FIND(module, functions, open, testameroOpenPrintQueue) &&
                       TESTAMERO_FIND(module, functions, isThere, testameroPrintQueueIsThere) &&
                       TESTAMERO_FIND(module, functions, beginCopy, testameroBeginCopy) &&
                       TESTAMERO_FIND(module, functions, send, testameroSend) &&
                       TESTAMERO_FIND(module, functions, endCopy, testameroEndCopy) &&
                       TESTAMERO_FIND(module, functions, reopen, testameroReopenPrintQueue) &&
                       TESTAMERO_FIND(module, functions, leave, testameroLeavePrintQueue) &&
                       TESTAMERO_FIND(module, functions, close, testameroClosePrintQueue);
    return found ? std::optional(functions) : std::nullopt;
}

#undef TESTAMERO_FIND

// An answer the module should never give is a fault.
PrinterAnswer answerFrom(int number) {
    for (const PrinterAnswer answer : {PrinterAnswer::Accepted, PrinterAnswer::OutOfPaper,
                                       PrinterAnswer::Fault, PrinterAnswer::Timeout}) {
        if (number == static_cast<int>(answer)) {
            return answer;
        }
    }
    return PrinterAnswer::Fault;
}

// The queue the module opened, reached through its C functions. The queue's state is the
// module's, so it is closed first and the module after it.
class ModulePrintQueue final : public PrinterPort {
  public:
    ModulePrintQueue(void* module, const ModuleFunctions& functions, TestameroPrintQueue* queue)
        : module_(module), functions_(functions), queue_(queue) {}
    ~ModulePrintQueue() override {
        functions_.close(queue_);
        closeModule(module_);
    }
    ModulePrintQueue(const ModulePrintQueue&) = delete;
    ModulePrintQueue& operator=(const ModulePrintQueue&) = delete;

    bool available() const override { return functions_.isThere(queue_) != 0; }
    PrinterReply send(std::string_view bytes) override {
        std::size_t taken = 0;
        const PrinterAnswer answer =
            answerFrom(functions_.send(queue_, bytes.data(), bytes.size(), &taken));
        return {std::min(taken, bytes.size()), answer};
    }
    void reopen() override { functions_.reopen(queue_); }
    void leave() override { functions_.leave(queue_); }
    CopyStart beginCopy(float charactersPerLine) override {
        int linesPerPage = 0;
        const PrinterAnswer answer =
            answerFrom(functions_.beginCopy(queue_, charactersPerLine, &linesPerPage));
        return {answer, linesPerPage > 0 ? std::optional(linesPerPage) : std::nullopt};
    }
    PrinterAnswer endCopy() override { return answerFrom(functions_.endCopy(queue_)); }

  private:
    void* module_;
    ModuleFunctions functions_;
    TestameroPrintQueue* queue_;
};

}  // namespace

std::unique_ptr<PrinterPort> loadPrintQueue(const std::string& name, std::string& why) {
    void* module = loadModule(kPrintQueueModuleFile, why);
    if (module == nullptr) {
        return std::make_unique<AbsentPrinter>();
    }
    const std::optional<ModuleFunctions> functions = functionsOf(module);
    if (!functions) {
        why = lastLoadError();
        closeModule(module);
        return std::make_unique<AbsentPrinter>();
    }
    TestameroPrintQueue* queue = functions->open(name.c_str());
    if (queue == nullptr) {
        why = "the print-queue module had no room for the queue";
        closeModule(module);
        return std::make_unique<AbsentPrinter>();
    }
    return std::make_unique<ModulePrintQueue>(module, *functions, queue);
}

}  // namespace testamero
