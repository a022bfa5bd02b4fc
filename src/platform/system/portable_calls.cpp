#include "platform/system/portable_calls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

namespace testamero {

namespace {

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

int renameWithoutReplacing(const char* from, const char* to) {
#if defined(TESTAMERO_HAVE_RENAMEAT2)
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return -1;
    }
#endif
    // A link is made only where no name is. Should the old name then stay, it is the same file:
    // the document is in place all the same.
    if (::link(from, to) == 0) {
        ::unlink(from);
        return 0;
    }
    if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
        errno = EINVAL;
    }
    return -1;
}

timespec modificationTime(const struct stat& about) {
#if defined(TESTAMERO_HAVE_ST_MTIM)
    return about.st_mtim;
#else
    return {about.st_mtime, 0};
#endif
}

std::string programFolder() {
#if defined(TESTAMERO_HAVE_PROC_SELF_EXE)
    std::array<char, 4096> path{};
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) {
        return "";
    }
    return folderOf(std::string(path.data(), static_cast<std::size_t>(length)));
#elif defined(TESTAMERO_HAVE_DLADDR)
    // The path the program was started by, where that holds a folder: a bare name was found
    // through PATH, which is not searched again.
    Dl_info about{};
    if (::dladdr(reinterpret_cast<void*>(&programFolder), &about) == 0 ||
        about.dli_fname == nullptr || std::strchr(about.dli_fname, '/') == nullptr) {
        return "";
    }
    const std::unique_ptr<char, decltype(&::free)> resolved(::realpath(about.dli_fname, nullptr),
                                                            &::free);
    return resolved ? folderOf(resolved.get()) : std::string();
#else
    return "";
#endif
}

}  // namespace testamero
