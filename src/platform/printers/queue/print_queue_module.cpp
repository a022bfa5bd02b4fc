#include "platform/printers/queue/print_queue_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/printers/absent_printer.h"
#include "platform/printers/queue/print_queue_boundary.h"
#include "platform/system/portable_calls.h"

namespace testamero {

namespace {

std::string lastLoadError() {
    const char* error = ::dlerror();
    return error != nullptr ? std::string(error) : std::string("unknown error");
}

// The folders the module is looked for in, in order, each written without "..".
std::vector<std::string> moduleFolders() {
    std::vector<std::string> folders;
    if (const std::string folder = programFolder(); !folder.empty()) {
        folders.push_back(folder);
        folders.push_back(std::filesystem::path(folder + "/" + TESTAMERO_MODULE_FROM_BINDIR)
                              .lexically_normal()
                              .string());
    }
    folders.emplace_back(TESTAMERO_MODULE_DIR);
    return folders;
}

// The module's functions, each found by the name it is declared with.
struct ModuleFunctions {
    decltype(&testameroOpenPrintQueue) open = nullptr;
    decltype(&testameroPrintQueueIsThere) isThere = nullptr;
    decltype(&testameroBeginCopy) beginCopy = nullptr;
    decltype(&testameroSend) send = nullptr;
    decltype(&testameroEndCopy) endCopy = nullptr;
    decltype(&testameroReopenPrintQueue) reopen = nullptr;
    decltype(&testameroLeavePrintQueue) leave = nullptr;
    decltype(&testameroPrintQueueCause) cause = nullptr;
    decltype(&testameroClosePrintQueue) close = nullptr;
};

template <typename Function>
bool find(void* module, const char* name, Function& function) {
    void* symbol = ::dlsym(module, name);
    // POSIX guarantees that a function's address from dlsym converts back to the function.
    function = reinterpret_cast<Function>(symbol);
    return symbol != nullptr;
}

#define TESTAMERO_FIND(module, functions, field, function) \
    find(module, #function, (functions).field)

std::optional<ModuleFunctions> functionsOf(void* module) {
    ModuleFunctions functions;
    const bool found = TESTAMERO_FIND(module, functions, open, testameroOpenPrintQueue) &&
                       TESTAMERO_FIND(module, functions, isThere, testameroPrintQueueIsThere) &&
                       TESTAMERO_FIND(module, functions, beginCopy, testameroBeginCopy) &&
                       TESTAMERO_FIND(module, functions, send, testameroSend) &&
                       TESTAMERO_FIND(module, functions, endCopy, testameroEndCopy) &&
                       TESTAMERO_FIND(module, functions, reopen, testameroReopenPrintQueue) &&
                       TESTAMERO_FIND(module, functions, leave, testameroLeavePrintQueue) &&
                       TESTAMERO_FIND(module, functions, cause, testameroPrintQueueCause) &&
                       TESTAMERO_FIND(module, functions, close, testameroClosePrintQueue);
    return found ? std::optional(functions) : std::nullopt;
}

#undef TESTAMERO_FIND

// A failed close leaves the module mapped until the process ends, which is harmless.
void closeModule(void* module) {
    [[maybe_unused]] const int closed = ::dlclose(module);
}

// What the user is shown when the queue is absent for want of the module.
constexpr const char* kModuleNotLoaded = "THE PRINT-QUEUE MODULE COULD NOT BE LOADED.";
constexpr const char* kModuleHadNoRoom = "THE PRINT-QUEUE MODULE HAD NO ROOM FOR THE QUEUE.";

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
// module's, so it is closed first and the module after it. Each cause is copied out of the
// module's text at once, before the next call can change it.
class ModulePrintQueue final : public PrinterPort {
  public:
    ModulePrintQueue(void* module, const ModuleFunctions& functions, TestameroPrintQueue* queue)
        : module_(module), functions_(functions), queue_(queue), absence_(lastCause()) {}
    ~ModulePrintQueue() override {
        functions_.close(queue_);
        closeModule(module_);
    }
    ModulePrintQueue(const ModulePrintQueue&) = delete;
    ModulePrintQueue& operator=(const ModulePrintQueue&) = delete;

    bool available() const override { return functions_.isThere(queue_) != 0; }
    std::string absenceCause() const override { return absence_; }
    PrinterReply send(std::string_view bytes) override {
        std::size_t taken = 0;
        const PrinterAnswer answer =
            answerFrom(functions_.send(queue_, bytes.data(), bytes.size(), &taken));
        return {std::min(taken, bytes.size()), answer, lastCause()};
    }
    void reopen() override {
        functions_.reopen(queue_);
        absence_ = lastCause();
    }
    void leave() override { functions_.leave(queue_); }
    CopyStart beginCopy(float charactersPerLine) override {
        int linesPerPage = 0;
        const PrinterAnswer answer =
            answerFrom(functions_.beginCopy(queue_, charactersPerLine, &linesPerPage));
        return {answer, linesPerPage > 0 ? std::optional(linesPerPage) : std::nullopt,
                causeAfterCall()};
    }
    CopyEnd endCopy() override {
        const PrinterAnswer answer = answerFrom(functions_.endCopy(queue_));
        return {answer, causeAfterCall()};
    }

  private:
    // A queue found gone during a copy is absent from then on, for the cause that call gave.
    std::string causeAfterCall() {
        std::string cause = lastCause();
        if (!available()) {
            absence_ = cause;
        }
        return cause;
    }
    std::string lastCause() const {
        const char* cause = functions_.cause(queue_);
        return cause != nullptr ? std::string(cause) : std::string();
    }

    void* module_;
    ModuleFunctions functions_;
    TestameroPrintQueue* queue_;
    std::string absence_;
};

// The module from the first folder that holds it; null, with the reason in `why`, when none
// does or the first that does cannot be loaded.
void* loadModule(std::string& why) {
    const std::vector<std::string> folders = moduleFolders();
    std::string firstError;
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + kPrintQueueModuleFile;
        if (::access(path.c_str(), F_OK) != 0) {
            continue;
        }
        if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); module != nullptr) {
            return module;
        }
        if (firstError.empty()) {
            firstError = lastLoadError();
        }
    }
    if (!firstError.empty()) {
        why = firstError;
        return nullptr;
    }
    why = std::string(kPrintQueueModuleFile) + " is in none of the folders searched: ";
    for (const std::string& folder : folders) {
        why += (&folder == &folders.front() ? "" : ", ") + folder;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<PrinterPort> loadPrintQueue(const std::string& name, std::string& why) {
    void* module = loadModule(why);
    if (module == nullptr) {
        return std::make_unique<AbsentPrinter>(kModuleNotLoaded);
    }
    const std::optional<ModuleFunctions> functions = functionsOf(module);
    if (!functions) {
        why = lastLoadError();
        closeModule(module);
        return std::make_unique<AbsentPrinter>(kModuleNotLoaded);
    }
    TestameroPrintQueue* queue = functions->open(name.c_str());
    if (queue == nullptr) {
        why = "the print-queue module had no room for the queue";
        closeModule(module);
        return std::make_unique<AbsentPrinter>(kModuleHadNoRoom);
    }
    return std::make_unique<ModulePrintQueue>(module, *functions, queue);
}

}  // namespace testamero
