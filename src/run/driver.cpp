#include "run/driver.h"

#include <new>
#include <string_view>

#include "answers/answer_sheet.h"
#include "document/print_run.h"
#include "interview/executors_and_guardians.h"
#include "interview/gifts.h"
#include "interview/opening.h"
#include "interview/residuary.h"
#include "interview/section_screens.h"
#include "io/failure.h"

namespace testamero {

namespace {

// Where a shortage of memory for the answers and the will's texts is reported from.
constexpr FailureLocation kTextStorageLocation{0x0001, 0x0001};

// Both questions after printing are answered yes by any answer whose first character is Y.
bool beginsWithYes(std::string_view answer) {
    return !answer.empty() && answer.front() == 'Y';
}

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

bool askToPrintAgain(Console& console) {
    console.showLine("THE PRINTER STOPPED BEFORE THE WILL WAS COMPLETE.");
    console.showLine("TO PRINT THE WHOLE WILL AGAIN, MAKE THE PRINTER READY AND ENTER 'Y'.");
    console.showLine("TO END THE PROGRAM WITHOUT PRINTING IT, ENTER 'N'.");
    return beginsWithYes(console.askText("", AtEndOfInput::AnswerEmpty));
}

// Prints one whole copy. A printer failure would otherwise cost every answer of the interview,
// so the user may make the printer ready and have the copy printed again from its title; false
// when they chose to end instead.
bool printCopy(Console& console, Printer& printer, const AnswerSheet& answers) {
    for (;;) {
        try {
            printWill(printer, answers);
            return true;
        } catch (const Failure& failure) {
            if (!isPrinterFailure(failure.kind())) {
                throw;
            }
            showFailure(console, failure);
            if (!askToPrintAgain(console)) {
                return false;
            }
        }
        printer.restart();
    }
}

}  // namespace

bool askForAnotherCopy(Console& console) {
    console.clearScreen();
    showBlankLines(console, 2);
    console.showLine("DO YOU WISH TO PRINT AN ADDITIONAL COPY OF THIS WILL?");
    console.showLine("IF SO, ENTER 'Y'. IF NOT, ENTER 'N'.");
    return beginsWithYes(console.askText("", AtEndOfInput::AnswerEmpty));
}

int runProgram(Console& console, Printer& printer) {
    AnswerSheet answers;
    try {
        interview(console, answers);
        do {
            if (!printCopy(console, printer, answers)) {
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
