#include "platform/printers/queue/print_queue_state.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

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

}  // namespace

bool printerIsUnreachable(const QueueState& state) {
    return !state.reached ||
           reportsAnyOf(state, {"connecting-to-device", "offline", "timed-out"}) ||
           saysUnreachable(state);
}

PrinterAnswer answerForQueueState(const QueueState& state, std::chrono::milliseconds waitingTime) {
    switch (state.jobState) {
        case JobState::Completed:
            return PrinterAnswer::Accepted;
        // A held job waits for someone to release it, which nobody does while the program waits.
        case JobState::Held:
        case JobState::Stopped:
        case JobState::Cancelled:
        case JobState::Aborted:
            return PrinterAnswer::Fault;
        case JobState::None:
        case JobState::Pending:
        case JobState::Processing:
            break;
    }
    if (state.printerState == QueueActivity::Stopped || !state.acceptingJobs) {
        return PrinterAnswer::Fault;
    }
    // Before the copy has a job there is nothing for the printer to be out of paper or out of
    // reach for.
    if (state.jobState == JobState::None) {
        return PrinterAnswer::Accepted;
    }
    // A backend that finds the paper still out keeps the old reason rather than report it anew,
    // so an old one counts once it has lasted the waiting time into the job.
    for (const std::string& reason : state.printerReasons) {
        if (!hasBase(reason, "media-empty") && !hasBase(reason, "media-needed")) {
            continue;
        }
        const bool old = std::find(state.reasonsBeforeJob.begin(), state.reasonsBeforeJob.end(),
                                   reason) != state.reasonsBeforeJob.end();
        if (!old || state.waitedFor >= waitingTime) {
            return PrinterAnswer::OutOfPaper;
        }
    }
    if (printerIsUnreachable(state) && state.unreachableFor >= waitingTime) {
        return PrinterAnswer::Timeout;
    }
    return PrinterAnswer::Accepted;
}

}  // namespace testamero
