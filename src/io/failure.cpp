/*
 * Turns a failure into what the user reads and what the process returns. The kind picks a fixed
 * message and the exit status; a location, when present, picks the longer display with the address
 * and the cause. stopOnFailure shows first, then hands back the status and leaves the exit itself
 * to its caller.
 */
#include "io/failure.h"

#include <cstdio>
#include <utility>

#include "io/console.h"

namespace testamero {

Failure::Failure(FailureKind kind) : kind_(kind) {}

Failure::Failure(FailureKind kind, FailureLocation location, std::string cause)
    : kind_(kind), location_(location), cause_(std::move(cause)) {}

const char* Failure::what() const noexcept {
    // The view's data can serve as a C string because each message is a literal ending in a null;
    // one built otherwise would break this.
    return failureMessage(kind_).data();
}

std::string_view failureMessage(FailureKind kind) {
    switch (kind) {
        case FailureKind::OutOfPaper:
            return "Out of Paper";
        case FailureKind::DeviceFault:
            return "Device Fault";
        case FailureKind::DeviceTimeout:
            return "Device Timeout";
        case FailureKind::DeviceUnavailable:
            return "Device Unavailable";
        case FailureKind::DivisionByZero:
            return "Division by zero";
        case FailureKind::IllegalFunctionCall:
            return "Illegal function call";
        case FailureKind::Overflow:
            return "Overflow";
        case FailureKind::OutOfStringSpace:
            return "Out of string space";
        case FailureKind::Break:
            return "*Break*";
        case FailureKind::EndOfInput:
            return "*End of input*";
    }
    return "";
}

std::string formatLocation(FailureLocation location) {
    // Four digits, a colon, four digits and the closing null fill the ten exactly; 16-bit parts
    // cannot need more.
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(location.component),
                  static_cast<unsigned>(location.operation));
    return text;
}

int exitStatusFor(FailureKind kind) {
    return kind == FailureKind::Break ? kExitBreak : kExitFailure;
}

void showFailure(Console& console, const Failure& failure) {
    // Ends a prompt line that a question left open, so the message starts on a line of its own.
    console.showLine("");
    std::string message(failureMessage(failure.kind()));
    if (failure.location()) {
        message += " at address ";
        message += formatLocation(*failure.location());
        console.showLine(message);
        std::string_view cause = failure.cause();
        while (!cause.empty()) {
            const std::size_t end = cause.find('\n');
            console.showLine(cause.substr(0, end));
            cause = end == std::string_view::npos ? std::string_view() : cause.substr(end + 1);
        }
    } else {
        // Left open for finish to end; after the other branch the line is already ended, so finish
        // adds an empty one.
        console.showText(message);
    }
    console.finish();
}

int stopOnFailure(Console& console, const Failure& failure) {
    showFailure(console, failure);
    return exitStatusFor(failure.kind());
}

}  // namespace testamero
