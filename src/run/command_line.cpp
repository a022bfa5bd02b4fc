/*
 * Turns the argument vector into one of two outcomes: nothing, which means the interview is to
 * run, or a finished reply holding a text, the stream it belongs on and an exit status. Nothing is
 * printed here and the program is not ended, so both are left to the caller. The checks go from no
 * arguments, through a known option standing alone, to the usage error that catches whatever is
 * left.
 */
#include "run/command_line.h"

#include <string_view>

#include "io/failure.h"

namespace testamero {
namespace {

constexpr std::string_view kProgramName = "testamero";
// Options are compared as whole strings, case included, so -h or --HELP falls through to the usage
// error.
constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kVersionOption = "--version";

// Kept within 80 columns, the narrowest terminal it is likely to be read on.
constexpr std::string_view kUsage =
    "Usage: testamero [--help | --version]\n"
    "\n"
    "Interviews one person about their estate, one screen at a time, and prints a\n"
    "simple last will, ready for the signatures of the testator and three witnesses.\n"
    "The answers are typed in a terminal, or read from standard input when it is not\n"
    "one. The program takes no options for its work.\n"
    "\n"
    "The printer is named by the environment variable TESTAMERO_PRINTER:\n"
    "  PATH        a file, appended to, or a device such as /dev/usb/lp0\n"
    "  NAME.pdf    a PDF document of the will, on the system's default paper\n"
    "  cups:QUEUE  the print queue QUEUE of the print service (lpstat -p lists them)\n"
    "  cups:       your default destination, the one lpstat -d names\n"
    "When it is unset or empty: /dev/lp0 when it exists, else your default\n"
    "destination, else no printer.\n"
    "\n"
    "Options:\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "\n"
    "Exit status:\n"
    "  0    the interview and printing ended normally\n"
    "  1    a failure stopped the program, the printer failed and printing again was\n"
    "       declined, or standard input ended at a question\n"
    "  2    the command line was not understood\n"
    "  130  the break key (Ctrl-C) stopped the program\n"
    "\n"
    "See testamero(1) for the whole manual.\n";

}  // namespace

std::optional<CommandLineReply> answerCommandLine(std::span<const char* const> argumentVector) {
    // A program started with an empty vector, without even its name, runs as without arguments.
    if (argumentVector.size() <= 1) {
        return std::nullopt;
    }
    // At least one argument is left after the name, because shorter vectors have returned, so
    // front() has an element to read.
    const auto arguments = argumentVector.subspan(1);
    const std::string_view first = arguments.front();
    if (arguments.size() == 1 && first == kHelpOption) {
        return CommandLineReply{std::string(kUsage), false, kExitNormal};
    }
    if (arguments.size() == 1 && first == kVersionOption) {
        // TESTAMERO_VERSION must expand to a string literal, since it is joined to its neighbours
        // at compile time.
        return CommandLineReply{std::string(kProgramName) + " " TESTAMERO_VERSION "\n", false,
                                kExitNormal};
    }
    // An option that is understood alone names the argument after it as the one in the way.
    const std::string_view unexpected =
        (first == kHelpOption || first == kVersionOption) ? arguments[1] : first;
    // A known option standing alone has returned by now, so arguments[1] exists whenever it is
    // read above. "--help x" and "x --help" both name x, and "--help --version" names --version.
    return CommandLineReply{std::string(kProgramName) + ": unexpected argument '" +
                                std::string(unexpected) + "'\n" + std::string(kUsage),
                            true, kExitUsage};
}

}  // namespace testamero
