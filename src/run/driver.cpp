#include "run/driver.h"

#include <new>

#include "interview/executors_and_guardians.h"
#include "interview/gifts.h"
#include "interview/opening.h"
#include "interview/residuary.h"
#include "io/failure.h"
#include "run/answer_sheet.h"

namespace testamero {

namespace {

// Where a shortage of memory for the answers and the will's texts is reported from.
constexpr FailureLocation kTextStorageLocation{0x0001, 0x0001};

void interview(Console& console, AnswerSheet& answers) {
    interviewOpening(console, answers);
    interviewExecutorsAndGuardians(console, answers);
    interviewGifts(console, answers);
    interviewResiduary(console, answers);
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
