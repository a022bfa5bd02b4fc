/*
 * Turns a module's file name into a loaded handle by trying an ordered list of folders, built
 * afresh on each call. A file that is present but fails to load doesn't end the search; its error
 * is reported only if no later folder yields a module.
 */
#include "platform/printers/module_loading.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/system/portable_calls.h"

namespace testamero {

namespace {

// The folders the module is looked for in, in order, each written without "..".
std::vector<std::string> moduleFolders() {
    std::vector<std::string> folders;
    if (const std::string folder = programFolder(); !folder.empty()) {
        folders.push_back(folder);
        // Resolved as text alone, without following links: "/a/bin/../lib" becomes "/a/lib".
        folders.push_back(std::filesystem::path(folder + "/" + TESTAMERO_MODULE_FROM_BINDIR)
                              .lexically_normal()
                              .string());
    }
    folders.emplace_back(TESTAMERO_MODULE_DIR);
    return folders;
}

}  // namespace

std::string lastLoadError() {
    // dlerror clears the error it returns, so a second call would give null.
    const char* error = ::dlerror();
    return error != nullptr ? std::string(error) : std::string("unknown error");
}

void closeModule(void* module) {
    [[maybe_unused]] const int closed = ::dlclose(module);
}

void* loadModule(const char* fileName, std::string& why) {
    const std::vector<std::string> folders = moduleFolders();
    std::string firstError;
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + fileName;
        if (::access(path.c_str(), F_OK) != 0) {
            continue;
        }
        // RTLD_NOW makes an unresolved symbol fail here, not at a later call into the module.
        if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); module != nullptr) {
            return module;
        }
        if (firstError.empty()) {
            firstError = lastLoadError();
        }
    }
    if (!firstError.empty()) {
        why = firstError;
        return nullptr;
    }
    why = std::string(fileName) + " is in none of the folders searched: ";
    for (const std::string& folder : folders) {
        // Comparing addresses, not text, keeps the separator right even when two folders are
        // equal.
        why += (&folder == &folders.front() ? "" : ", ") + folder;
    }
    return nullptr;
}

}  // namespace testamero
