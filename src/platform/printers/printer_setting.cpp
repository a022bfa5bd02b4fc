#include "platform/printers/printer_setting.h"

#include <sys/stat.h>

#include <string_view>

#include "platform/printers/device_printer_files.h"
#include "platform/printers/pdf/pdf_document.h"
#include "platform/printers/printer_device.h"
#include "platform/printers/queue/print_queue_module.h"
#include "platform/system/descriptor_io.h"

namespace testamero {

namespace {

bool deviceIsThere(const char* path) {
    struct stat about {};
    return ::stat(path, &about) == 0;
}

// The print queue from its module; when the module cannot be loaded, the reason goes to the
// descriptor in one line and the queue is a printer that is not there.
std::unique_ptr<PrinterPort> openQueue(const std::string& name, int complaints,
                                       PdfFontSource& fonts) {
    std::string why;
    auto queue = loadPrintQueue(name, why, fonts);
    if (!why.empty()) {
        // A reason that cannot be written changes nothing: the queue is absent all the same.
        [[maybe_unused]] const bool written =
            writeAll(complaints, std::string(kNoPrintQueuePrefix) + why + "\n");
    }
    return queue;
}

}  // namespace

PrinterChoice printerChoiceFrom(const char* setting) {
    if (setting == nullptr || *setting == '\0') {
        return {PrinterChoice::Kind::FirstThere, ""};
    }
    const std::string_view text(setting);
    if (text.starts_with(kQueuePrefix)) {
        return {PrinterChoice::Kind::Queue,
                std::string(text.substr(std::string_view(kQueuePrefix).size()))};
    }
    if (namesAPdfDocument(text)) {
        return {PrinterChoice::Kind::Document, std::string(text)};
    }
    return {PrinterChoice::Kind::Stream, std::string(text)};
}

std::unique_ptr<PrinterPort> openChosenPrinter(const char* setting, int complaints,
                                               PdfFontSource& fonts) {
    const PrinterChoice choice = printerChoiceFrom(setting);
    switch (choice.kind) {
        case PrinterChoice::Kind::Queue:
            return openQueue(choice.name, complaints, fonts);
        case PrinterChoice::Kind::Stream:
        case PrinterChoice::Kind::Document:
            return openPrinterFile(choice.name, fonts);
        case PrinterChoice::Kind::FirstThere:
            break;
    }
    if (!deviceIsThere(kDefaultPrinterPath)) {
        auto defaultQueue = openQueue("", complaints, fonts);
        if (defaultQueue->available()) {
            return defaultQueue;
        }
    }
    return std::make_unique<PrinterDevice>(kDefaultPrinterPath);
}

}  // namespace testamero
