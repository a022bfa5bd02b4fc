#include "run/driver.h"

#include <new>

#include "interview/opening.h"
#include "io/failure.h"
#include "run/answer_sheet.h"

namespace testamero {

namespace {

// Where a shortage of memory for the answers and the will's texts is reported from.
constexpr FailureLocation kTextStorageLocation{0x0001, 0x0001};

void interview(Console& console, AnswerSheet& answers) {
    interviewOpening(console, answers);
}

}  // namespace

int runProgram(Console& console) {
    AnswerSheet answers;
    try {
        interview(console, answers);
    } catch (const Failure& failure) {
        return stopOnFailure(console, failure);
    } catch (const std::bad_alloc&) {
        return stopOnFailure(console, Failure(FailureKind::OutOfStringSpace, kTextStorageLocation));
    }
    console.finish();
    return kExitNormal;
}

}  // namespace testamero
