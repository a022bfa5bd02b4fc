#include "platform/system/descriptor_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace testamero {

bool openStandardDescriptors() {
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(standard, F_GETFD) >= 0) {
            continue;
        }
        if (errno != EBADF) {
            return false;
        }
        // The lowest free number is the one that is closed, since those below it are open.
        int opened;
        do {
            opened = ::open("/dev/null", O_RDWR);
        } while (opened < 0 && errno == EINTR);
        if (opened != standard) {
            if (opened >= 0) {
                ::close(opened);
            }
            return false;
        }
    }
    return true;
}

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<std::size_t> readSome(int descriptor, char* buffer, std::size_t capacity) {
    const ssize_t got = ::read(descriptor, buffer, capacity);
    if (got >= 0) {
        return static_cast<std::size_t>(got);
    }
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
        return std::nullopt;
    }
    return 0;
}

}  // namespace testamero
