#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace testamero {

class Console;

enum class FailureKind {
    OutOfPaper,
    DeviceFault,
    DeviceTimeout,
    DeviceUnavailable,
    DivisionByZero,
    IllegalFunctionCall,
    Overflow,
    OutOfStringSpace,
    Break,
    EndOfInput,
};

// Which step failed, shown after the message as two groups of four hexadecimal digits: the
// part of the program that met the failure (0001 the run, 0002 the printer channel, 0004 the
// will's layout), then the operation within it.
struct FailureLocation {
    std::uint16_t component = 0;
    std::uint16_t operation = 0;
};

// The one way a failure travels: thrown where it is met, caught only by the run driver,
// which stops the program with stopOnFailure or, for the printer's, asks what to do next.
// A printer failure carries its cause, in the words the user is shown, from the code that
// learned it (an errno, the print service's message): one or two lines, split at line feeds,
// in capitals but for names as typed and the service's own words; empty when nobody knows.
class Failure : public std::exception {
  public:
    explicit Failure(FailureKind kind);
    Failure(FailureKind kind, FailureLocation location, std::string cause = {});

    FailureKind kind() const { return kind_; }
    const std::optional<FailureLocation>& location() const { return location_; }
    const std::string& cause() const { return cause_; }
    const char* what() const noexcept override;

  private:
    FailureKind kind_;
    std::optional<FailureLocation> location_;
    std::string cause_;
};

std::string_view failureMessage(FailureKind kind);

// "0002:0001": upper-case hexadecimal, nine characters.
std::string formatLocation(FailureLocation location);

inline constexpr int kExitNormal = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBreak = 130;

int exitStatusFor(FailureKind kind);

// Shows the failure below whatever the screen holds, the message line and the lines of its cause
// followed by one empty line (the break's message by none).
void showFailure(Console& console, const Failure& failure);

// Shows the failure and gives back the exit status. Nothing more is asked or printed after it.
int stopOnFailure(Console& console, const Failure& failure);

}  // namespace testamero
