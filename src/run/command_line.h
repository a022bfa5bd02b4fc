#pragma once

#include <optional>
#include <span>
#include <string>

namespace testamero {

// The status of a command line the program does not understand, as Unix tools give it.
inline constexpr int kExitUsage = 2;

// What the program answers instead of running: a text for standard output or standard error,
// and the status to end with.
struct CommandLineReply {
    std::string text;
    bool toStandardError = false;
    int exitStatus = 0;
};

// The program takes no options for its work; only --help and --version, each alone, are
// understood. Given the whole argument vector, the program's own name first; nothing when it
// asks for the interview (no arguments).
std::optional<CommandLineReply> answerCommandLine(std::span<const char* const> argumentVector);

}  // namespace testamero
