#include "platform/printers/queue/print_queue_module.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/printers/absent_printer.h"
#include "platform/printers/module_loading.h"
#include "platform/printers/pdf/pdf_document.h"
#include "platform/printers/queue/print_queue_boundary.h"
#include "platform/system/portable_calls.h"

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
    decltype(&testameroPrintQueueCause) cause = nullptr;
    decltype(&testameroClosePrintQueue) close = nullptr;
    decltype(&testameroPrintQueuePaper) paper = nullptr;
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
                       TESTAMERO_FIND(module, functions, cause, testameroPrintQueueCause) &&
                       TESTAMERO_FIND(module, functions, close, testameroClosePrintQueue) &&
                       TESTAMERO_FIND(module, functions, paper, testameroPrintQueuePaper);
    return found ? std::optional(functions) : std::nullopt;
}

#undef TESTAMERO_FIND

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
// module's text at once, before the next call can change it. A queue that renders pages is sent
// each copy as the program's own PDF document on the queue's paper, made here from the
// channel's bytes at the copy's end: the same pages and letters as a PDF document has. A raw
// queue gets the bytes as they come.
class ModulePrintQueue final : public PrinterPort {
  public:
    ModulePrintQueue(void* module, const ModuleFunctions& functions, TestameroPrintQueue* queue,
                     PdfFontSource& fonts)
        : module_(module),
          functions_(functions),
          queue_(queue),
          absence_(lastCause()),
          fonts_(&fonts) {}
    ~ModulePrintQueue() override {
        functions_.close(queue_);
        closeModule(module_);
    }
    ModulePrintQueue(const ModulePrintQueue&) = delete;
    ModulePrintQueue& operator=(const ModulePrintQueue&) = delete;

    bool available() const override { return functions_.isThere(queue_) != 0; }
    std::string absenceCause() const override { return absence_; }
    PrinterReply send(std::string_view bytes) override {
        if (pages_) {
            pages_->add(bytes);
            return {bytes.size(), PrinterAnswer::Accepted};
        }
        return sendToModule(bytes);
    }
    void reopen() override {
        pages_.reset();
        functions_.reopen(queue_);
        absence_ = lastCause();
    }
    void leave() override {
        pages_.reset();
        functions_.leave(queue_);
    }
    CopyStart beginCopy(float charactersPerLine) override {
        pages_.reset();
        int linesPerPage = 0;
        const PrinterAnswer answer =
            answerFrom(functions_.beginCopy(queue_, charactersPerLine, &linesPerPage));
        const std::string cause = causeAfterCall();
        PaperSize paper;
        if (answer == PrinterAnswer::Accepted &&
            functions_.paper(queue_, &paper.width, &paper.length) != 0) {
            page_ = pdfPageFor(paper);
            pages_.emplace(page_.linesPerPage);
            return {answer, page_.linesPerPage, cause};
        }
        return {answer, linesPerPage > 0 ? std::optional(linesPerPage) : std::nullopt, cause};
    }
    CopyEnd endCopy() override {
        if (pages_) {
            const std::vector<PdfPage> pages = pages_->takePages();
            pages_.reset();
            const std::string document = documentOf(pages);
            const PrinterReply sent = sendToModule(document);
            if (sent.answer != PrinterAnswer::Accepted || sent.taken < document.size()) {
                return {sent.answer == PrinterAnswer::Accepted ? PrinterAnswer::Fault : sent.answer,
                        causeAfterCall()};
            }
        }
        const PrinterAnswer answer = answerFrom(functions_.endCopy(queue_));
        return {answer, causeAfterCall()};
    }
    void nameTestator(std::string_view name) override { info_ = pdfInfoFor(name); }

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

    PrinterReply sendToModule(std::string_view bytes) {
        std::size_t taken = 0;
        const PrinterAnswer answer =
            answerFrom(functions_.send(queue_, bytes.data(), bytes.size(), &taken));
        return {std::min(taken, bytes.size()), answer, lastCause()};
    }

    // The copy's document; the fonts of the copy before serve again for the same letters.
    std::string documentOf(const std::vector<PdfPage>& pages) {
        const std::u32string letters = lettersOnPages(pages);
        if (letters != letters_) {
            letters_ = letters;
            fontsUsed_ = fonts_->fontsFor(letters_);
        }
        return writePdf(page_.sheet, pages, info_, fontsUsed_);
    }

    void* module_;
    ModuleFunctions functions_;
    TestameroPrintQueue* queue_;
    std::string absence_;
    PdfFontSource* fonts_;
    PdfPageSetup page_;
    std::optional<PdfPages> pages_;
    PdfInfo info_ = pdfInfoFor("");
    std::u32string letters_;
    PdfFonts fontsUsed_;
};

}  // namespace

std::unique_ptr<PrinterPort> loadPrintQueue(const std::string& name, std::string& why,
                                            PdfFontSource& fonts) {
    void* module = loadModule(kPrintQueueModuleFile, why);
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
    return std::make_unique<ModulePrintQueue>(module, *functions, queue, fonts);
}

}  // namespace testamero
