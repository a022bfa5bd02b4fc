#include "platform/printers/print_queue_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace testamero {

namespace {

using Factory = PrinterPort* (*)(const char*);

std::string lastLoadError() {
    const char* error = ::dlerror();
    return error != nullptr ? std::string(error) : std::string("unknown error");
}

// The folder of the running program, from /proc/self/exe; empty when it cannot be read.
std::string programFolder() {
    std::array<char, 4096> path{};
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) {
        return "";
    }
    std::string folder(path.data(), static_cast<std::size_t>(length));
    const std::size_t slash = folder.rfind('/');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

std::vector<std::string> moduleCandidates() {
    std::vector<std::string> candidates;
    if (const std::string folder = programFolder(); !folder.empty()) {
        candidates.push_back(folder + "/" + kPrintQueueModuleFile);
        candidates.push_back(folder + "/" + TESTAMERO_MODULE_FROM_BINDIR + "/" +
                             kPrintQueueModuleFile);
    }
    candidates.push_back(std::string(TESTAMERO_MODULE_DIR) + "/" + kPrintQueueModuleFile);
    return candidates;
}

// Owns the module and the port it made: the port's code lives in the module, so the port goes
// first and the module is closed after it.
class LoadedPrintQueue final : public PrinterPort {
  public:
    LoadedPrintQueue(void* module, PrinterPort* port) : module_(module), port_(port) {}
    ~LoadedPrintQueue() override {
        delete port_;
        // A failed close leaves the module mapped until the process ends, which is harmless.
        [[maybe_unused]] const int closed = ::dlclose(module_);
    }
    LoadedPrintQueue(const LoadedPrintQueue&) = delete;
    LoadedPrintQueue& operator=(const LoadedPrintQueue&) = delete;

    bool available() const override { return port_->available(); }
    PrinterReply send(std::string_view bytes) override { return port_->send(bytes); }
    void reopen() override { port_->reopen(); }
    CopyStart beginCopy(float charactersPerLine) override {
        return port_->beginCopy(charactersPerLine);
    }
    PrinterAnswer endCopy() override { return port_->endCopy(); }

  private:
    void* module_;
    PrinterPort* port_;
};

}  // namespace

std::unique_ptr<PrinterPort> loadPrintQueue(const std::string& name, std::string& why) {
    void* module = nullptr;
    std::string firstError;
    for (const std::string& path : moduleCandidates()) {
        if (::access(path.c_str(), F_OK) != 0) {
            continue;
        }
        module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module != nullptr) {
            break;
        }
        if (firstError.empty()) {
            firstError = lastLoadError();
        }
    }
    if (module == nullptr) {
        why = !firstError.empty()
                  ? firstError
                  : std::string(kPrintQueueModuleFile) + " not found next to the program or in " +
                        TESTAMERO_MODULE_DIR;
        return nullptr;
    }
    ::dlerror();
    void* symbol = ::dlsym(module, kPrintQueueFactory);
    if (symbol == nullptr) {
        why = lastLoadError();
        [[maybe_unused]] const int closed = ::dlclose(module);
        return nullptr;
    }
    // POSIX guarantees that a function's address from dlsym converts back to the function.
    const auto factory = reinterpret_cast<Factory>(symbol);
    PrinterPort* port = factory(name.c_str());
    if (port == nullptr) {
        why = "the print queue module could not make the port";
        [[maybe_unused]] const int closed = ::dlclose(module);
        return nullptr;
    }
    return std::make_unique<LoadedPrintQueue>(module, port);
}

}  // namespace testamero
