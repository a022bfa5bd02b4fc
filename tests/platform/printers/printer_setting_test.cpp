/*
 * Checks how printerChoiceFrom sorts a setting into a kind of printer and the name that goes with
 * it. One test walks a table of settings, so a further case needs only a new row.
 */
#include "platform/printers/printer_setting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testamero {
namespace {

struct SettingCase {
    const char* setting;
    // The prefix outranks the ending: "cups:office.pdf" is a Queue, while "will.pdf" and ".Pdf"
    // are Documents, whatever the case of the ending.
    PrinterChoice::Kind kind;
    // For a queue, what follows the first "cups:", so "cups:cups:x" gives "cups:x"; for a stream
    // or document, the whole setting unchanged.
    std::string name;
};

// Only the exact prefix names a queue; anything else that is not empty is a path, as before.
const std::vector<SettingCase> kSettingCases = {
    {nullptr, PrinterChoice::Kind::FirstThere, ""},
    {"", PrinterChoice::Kind::FirstThere, ""},
    {"cups:", PrinterChoice::Kind::Queue, ""},
    {"cups:Office_Laser", PrinterChoice::Kind::Queue, "Office_Laser"},
    {"cups:cups:x", PrinterChoice::Kind::Queue, "cups:x"},
    {"CUPS:Office", PrinterChoice::Kind::Stream, "CUPS:Office"},
    {"cups", PrinterChoice::Kind::Stream, "cups"},
    {"./cups:Office", PrinterChoice::Kind::Stream, "./cups:Office"},
    {"will.txt", PrinterChoice::Kind::Stream, "will.txt"},
    {"/dev/usb/lp0", PrinterChoice::Kind::Stream, "/dev/usb/lp0"},
    {"will.pdf", PrinterChoice::Kind::Document, "will.pdf"},
    {"/home/ann/My Will.PDF", PrinterChoice::Kind::Document, "/home/ann/My Will.PDF"},
    {".Pdf", PrinterChoice::Kind::Document, ".Pdf"},
    {"will.pdf.txt", PrinterChoice::Kind::Stream, "will.pdf.txt"},
    {"will.pdf/", PrinterChoice::Kind::Stream, "will.pdf/"},
    {"willpdf", PrinterChoice::Kind::Stream, "willpdf"},
    {"pdf", PrinterChoice::Kind::Stream, "pdf"},
    {"cups:office.pdf", PrinterChoice::Kind::Queue, "office.pdf"},
};

TEST(PrinterSetting, NamesAQueueAStreamOrTheFirstPrinterThere) {
    for (const SettingCase& test : kSettingCases) {
        const PrinterChoice choice = printerChoiceFrom(test.setting);
        // A std::string must not be built from a null pointer, so the unset row gets a label of
        // its own.
        const std::string shown = test.setting != nullptr ? test.setting : "(unset)";
        EXPECT_EQ(choice.kind, test.kind) << shown;
        EXPECT_EQ(choice.name, test.name) << shown;
    }
}

}  // namespace
}  // namespace testamero
