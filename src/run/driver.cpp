#include "run/driver.h"

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "answers/answer_sheet.h"
#include "answers/decision_words.h"
#include "document/print_run.h"
#include "interview/executors_and_guardians.h"
#include "interview/gifts.h"
#include "interview/opening.h"
#include "interview/residuary.h"
#include "interview/section_screens.h"
#include "io/failure.h"

namespace testamero {

namespace {

// Where a shortage of memory for the answers and the will's texts is reported from, and where a
// file named for the will that cannot be opened is.
constexpr FailureLocation kTextStorageLocation{0x0001, 0x0001};
constexpr FailureLocation kAtWillFile{0x0001, 0x0002};

constexpr std::string_view kWillFilePrompt = "NAME OF THE FILE FOR THE WILL? ";

bool isPrinterFailure(FailureKind kind) {
    switch (kind) {
        case FailureKind::OutOfPaper:
        case FailureKind::DeviceFault:
        case FailureKind::DeviceTimeout:
        case FailureKind::DeviceUnavailable:
            return true;
        default:
            return false;
    }
}

void interview(Console& console, AnswerSheet& answers) {
    interviewOpening(console, answers);
    interviewExecutorsAndGuardians(console, answers);
    interviewGifts(console, answers);
    interviewResiduary(console, answers);
}

enum class AfterPrinterFailure { PrintAgain, WriteToFile, End };

// The answer's first letter, in either case, chooses. The whole interview hangs on this answer,
// so any other answer, Enter alone included, shows the question again rather than end the
// program without the will; only the end of input ends it so.
AfterPrinterFailure askToPrintAgain(Console& console) {
    for (;;) {
        console.showLine("THE PRINTER STOPPED BEFORE THE WILL WAS COMPLETE.");
        console.showLine("TO PRINT THE WHOLE WILL AGAIN, MAKE THE PRINTER READY AND ENTER 'Y'.");
        console.showLine("TO WRITE THE WHOLE WILL TO A FILE INSTEAD, ENTER 'F'.");
        console.showLine("TO END THE PROGRAM WITHOUT PRINTING IT, ENTER 'N'.");
        const std::optional<std::string> answer = console.askTextOrEnd("");
        if (!answer || beginsWithLetter(*answer, 'N')) {
            return AfterPrinterFailure::End;
        }
        if (beginsWithLetter(*answer, 'Y')) {
            return AfterPrinterFailure::PrintAgain;
        }
        if (beginsWithLetter(*answer, 'F')) {
            return AfterPrinterFailure::WriteToFile;
        }
    }
}

// The printer of the run, which becomes a file when the user chooses to write the will into
// one: that file then takes every further copy.
class RunPrinter {
  public:
    RunPrinter(Printer& printer, PrinterFiles& files) : printer_(printer), files_(files) {}

    Printer& printer() { return printer_; }

    // Asks for the file's name; false, after saying why where there is something to say, when
    // there is no file to write to and the print-again question comes again.
    bool chooseFile(Console& console) {
        const std::string name = console.askLine(kWillFilePrompt);
        if (name.empty()) {
            return false;
        }
        std::unique_ptr<PrinterPort> file = files_.open(name);
        if (!file->available()) {
            showFailure(console,
                        Failure(FailureKind::DeviceUnavailable, kAtWillFile, file->absenceCause()));
            return false;
        }
        file_ = std::move(file);
        printer_.switchTo(*file_);
        return true;
    }

  private:
    Printer& printer_;
    PrinterFiles& files_;
    std::unique_ptr<PrinterPort> file_;
};

// Prints one whole copy. A printer failure would otherwise cost every answer of the interview,
// so the user may make the printer ready and have the copy printed again from its title, or
// have it written into a file; false when they chose to end instead.
bool printCopy(Console& console, RunPrinter& run, const AnswerSheet& answers) {
    for (;;) {
        // The screen is brought up to date first: printing may take long.
        console.flush();
        try {
            printWill(run.printer(), answers);
            return true;
        } catch (const Failure& failure) {
            if (!isPrinterFailure(failure.kind())) {
                throw;
            }
            showFailure(console, failure);
        }
        for (bool chosen = false; !chosen;) {
            switch (askToPrintAgain(console)) {
                case AfterPrinterFailure::PrintAgain:
                    run.printer().restart();
                    chosen = true;
                    break;
                case AfterPrinterFailure::WriteToFile:
                    chosen = run.chooseFile(console);
                    break;
                case AfterPrinterFailure::End:
                    return false;
            }
        }
    }
}

}  // namespace

bool askForAnotherCopy(Console& console) {
    console.clearScreen();
    showBlankLines(console, 2);
    console.showLine("DO YOU WISH TO PRINT AN ADDITIONAL COPY OF THIS WILL?");
    console.showLine("IF SO, ENTER 'Y'. IF NOT, ENTER 'N'.");
    return beginsWithLetter(console.askText("", AtEndOfInput::AnswerEmpty), 'Y');
}

int runProgram(Console& console, Printer& printer, PrinterFiles& files) {
    AnswerSheet answers;
    RunPrinter run(printer, files);
    try {
        interview(console, answers);
        do {
            if (!printCopy(console, run, answers)) {
                console.finish();
                return kExitFailure;
            }
        } while (askForAnotherCopy(console));
    } catch (const Failure& failure) {
        return stopOnFailure(console, failure);
    } catch (const std::bad_alloc&) {
        return stopOnFailure(console, Failure(FailureKind::OutOfStringSpace, kTextStorageLocation));
    }
    console.finish();
    return kExitNormal;
}

}  // namespace testamero
