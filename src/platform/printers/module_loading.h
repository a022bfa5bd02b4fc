#pragma once

#include <string>

namespace testamero {

// A module of the program's own, loaded by an absolute path, never through a search path the
// environment can change: from the program's folder (the build tree), then the installed module
// folder beside the program's bin folder, then the module folder the build was configured to
// install into. Null, with the reason in `why`, when none holds it or the first that does
// cannot be loaded.
void* loadModule(const char* fileName, std::string& why);

// A failed close leaves the module mapped until the process ends, which is harmless.
void closeModule(void* module);

// The last loading error in words.
std::string lastLoadError();

// Finds a function of a module by the name it is declared with.
template <typename Function>
bool findFunction(void* module, const char* name, Function& function);

}  // namespace testamero

#include <dlfcn.h>

namespace testamero {

template <typename Function>
bool findFunction(void* module, const char* name, Function& function) {
    void* symbol = ::dlsym(module, name);
    // POSIX guarantees that a function's address from dlsym converts back to the function.
    function = reinterpret_cast<Function>(symbol);
    return symbol != nullptr;
}

}  // namespace testamero
