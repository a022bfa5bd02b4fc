/*
 * Reads the printer setting into a kind and a name, then opens the matching port. A null or empty
 * setting names no printer, so one is looked for at opening time. The caller gets a port in every
 * case, even if no printer is there.
 */
#include "platform/printer_setting.h"

#include <sys/stat.h>

#include <string_view>

#include "platform/print_queue.h"
#include "platform/printer_device.h"

namespace testamero {

namespace {

bool deviceIsThere(const char* path) {
    struct stat about {};
    return ::stat(path, &about) == 0;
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
    return {PrinterChoice::Kind::Stream, std::string(text)};
}

std::unique_ptr<PrinterPort> openChosenPrinter(const char* setting) {
    const PrinterChoice choice = printerChoiceFrom(setting);
    switch (choice.kind) {
        case PrinterChoice::Kind::Queue:
            return std::make_unique<PrintQueue>(choice.name);
        case PrinterChoice::Kind::Stream:
            return std::make_unique<PrinterDevice>(choice.name);
        case PrinterChoice::Kind::FirstThere:
            break;
    }
    // The default device wins if its path exists; it is not opened to find out. Otherwise the
    // queue with the empty name is tried, and if that is unavailable the device port is returned
    // after all.
    if (!deviceIsThere(kDefaultPrinterPath)) {
        auto defaultQueue = std::make_unique<PrintQueue>("");
        if (defaultQueue->available()) {
            return defaultQueue;
        }
    }
    return std::make_unique<PrinterDevice>(kDefaultPrinterPath);
}

}  // namespace testamero
