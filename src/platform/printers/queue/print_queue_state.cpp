#include "platform/printers/queue/print_queue_state.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace testamero {

namespace {

bool hasBase(std::string_view reason, std::string_view base) {
    if (!reason.starts_with(base)) {
        return false;
    }
    const std::string_view severity = reason.substr(base.size());
    return severity.empty() || severity == "-error" || severity == "-warning" ||
           severity == "-report";
}

bool reportsAnyOf(const QueueState& state, std::initializer_list<std::string_view> bases) {
    return std::any_of(state.printerReasons.begin(), state.printerReasons.end(),
                       [&](const std::string& reason) {
                           return std::any_of(bases.begin(), bases.end(),
                                              [&](auto base) { return hasBase(reason, base); });
                       });
}

// The print service's socket, IPP and LPD backends keep retrying a printer they cannot reach
// inside the job, with no reason keyword at all; these messages are the only sign. They come in
// the language of the job's request, which the port always makes in English, so they read the
// same whatever the program's locale.
constexpr std::array<std::string_view, 7> kUnreachableMessages{
    "The printer may not exist or is unavailable at this time.",
    "The printer is unreachable at this time.",
    "The printer is not responding.",
    "The printer is in use.",
    "Unable to locate printer",
    "Waiting for printer to become available.",
    "Printer not connected",
};

bool saysUnreachable(const QueueState& state) {
    return std::any_of(state.messages.begin(), state.messages.end(), [](const std::string& said) {
        return std::any_of(kUnreachableMessages.begin(), kUnreachableMessages.end(),
                           [&](std::string_view message) { return said.starts_with(message); });
    });
}

// The program's words for the state, then the service's first words about it, if any.
std::string reasonFrom(const QueueState& state, const char* ours) {
    std::string reason = ours;
    for (const std::string& said : state.messages) {
        if (!said.empty()) {
            return reason + "\n" + serviceSays(said);
        }
    }
    return reason;
}

QueueReading failed(PrinterAnswer answer, std::string reason) {
    return {JobProgress::Failed, answer, std::move(reason), false};
}

QueueReading stopped(PrinterAnswer answer, std::string reason) {
    return {JobProgress::Stopped, answer, std::move(reason), false};
}

QueueReading onItsWay() {
    return {JobProgress::MakingProgress, PrinterAnswer::Accepted, "", false};
}

bool isPaperOut(const std::string& reason) {
    return hasBase(reason, "media-empty") || hasBase(reason, "media-needed");
}

}  // namespace

std::string serviceSays(std::string_view words) {
    if (words.empty()) {
        return {};
    }
    std::string said = "PRINT SERVICE: ";
    for (const char letter : words) {
        said += static_cast<unsigned char>(letter) < 32 || letter == 127 ? ' ' : letter;
    }
    return said;
}

bool printerIsUnreachable(const QueueState& state) {
    return !state.reached ||
           reportsAnyOf(state, {"connecting-to-device", "offline", "timed-out"}) ||
           saysUnreachable(state);
}

// Once the copy's document is whole at the service, a job the service no longer knows is one
// it has finished with; a queue it no longer knows cannot print it. Rejecting jobs stops only
// new ones, so it matters before the copy's job is made and not after.
QueueReading answerForQueueState(const QueueState& state) {
    if (!state.reached) {
        return stopped(PrinterAnswer::Timeout, kServiceSilent);
    }
    if (state.jobState == JobState::Completed) {
        return {JobProgress::Done, PrinterAnswer::Accepted, "", false};
    }
    if (!state.queueKnown) {
        return {JobProgress::Failed, PrinterAnswer::Fault, "THE QUEUE IS NOT THERE ANY MORE.",
                true};
    }
    if (!state.jobKnown) {
        return {JobProgress::Done, PrinterAnswer::Accepted, "", false};
    }
    switch (state.jobState) {
        // A held job waits for someone to release it, which nobody does while the program waits.
        case JobState::Held:
            return failed(PrinterAnswer::Fault, reasonFrom(state, "THE JOB IS HELD."));
        case JobState::Cancelled:
            return failed(PrinterAnswer::Fault, reasonFrom(state, "THE JOB WAS CANCELLED."));
        case JobState::Aborted:
            return failed(PrinterAnswer::Fault, reasonFrom(state, "THE JOB WAS ABORTED."));
        case JobState::None:
            if (state.printerState == QueueActivity::Stopped) {
                return failed(PrinterAnswer::Fault, reasonFrom(state, "THE QUEUE IS STOPPED."));
            }
            if (!state.acceptingJobs) {
                return failed(PrinterAnswer::Fault, reasonFrom(state, "THE QUEUE TAKES NO JOBS."));
            }
            // Before the copy has a job there is nothing for the printer to be out of paper or
            // out of reach for.
            return onItsWay();
        case JobState::Pending:
        case JobState::Processing:
        case JobState::Stopped:
        case JobState::Completed:
            break;
    }
    // A backend that finds the paper still out keeps the old reason rather than report it anew,
    // so an old one counts once nothing has moved for the waiting time.
    for (const std::string& reason : state.printerReasons) {
        if (!isPaperOut(reason)) {
            continue;
        }
        const bool old = std::find(state.reasonsBeforeJob.begin(), state.reasonsBeforeJob.end(),
                                   reason) != state.reasonsBeforeJob.end();
        return old ? stopped(PrinterAnswer::OutOfPaper,
                             reasonFrom(state, "THE PRINTER IS OUT OF PAPER."))
                   : failed(PrinterAnswer::OutOfPaper,
                            reasonFrom(state, "THE PRINTER IS OUT OF PAPER."));
    }
    if (state.jobState == JobState::Stopped) {
        return stopped(PrinterAnswer::Timeout, reasonFrom(state, "THE JOB IS STOPPED."));
    }
    if (state.printerState == QueueActivity::Stopped) {
        return stopped(PrinterAnswer::Timeout, reasonFrom(state, "THE QUEUE IS STOPPED."));
    }
    if (printerIsUnreachable(state)) {
        return stopped(PrinterAnswer::Timeout, reasonFrom(state, "THE PRINTER CANNOT BE REACHED."));
    }
    if (state.jobState == JobState::Processing || state.printerState == QueueActivity::Processing) {
        return onItsWay();
    }
    // A job waiting on a queue that prints nothing, as a service that started again can leave
    // one.
    return stopped(PrinterAnswer::Timeout,
                   reasonFrom(state, "THE JOB WAITS ON A QUEUE THAT IS NOT PRINTING."));
}

}  // namespace testamero
