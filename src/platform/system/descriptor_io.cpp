#include "platform/system/descriptor_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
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
        const int opened = openRetrying("/dev/null", O_RDWR);
        if (opened != standard) {
            if (opened >= 0) {
                closeDescriptor(opened);
            }
            return false;
        }
    }
    return true;
}

int openRetrying(const char* path, int flags) {
    int descriptor = -1;
    do {
        descriptor = ::open(path, flags, S_IRUSR | S_IWUSR);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

void closeDescriptor(int descriptor) {
    [[maybe_unused]] const int closed = ::close(descriptor);
}

namespace {

// Until the descriptor takes more bytes, or can say why it will not: POLLERR and POLLHUP end
// the wait too, and the write that follows gives the reason.
bool waitUntilWritable(int descriptor) {
    pollfd wait{descriptor, POLLOUT, 0};
    int ready;
    do {
        ready = ::poll(&wait, 1, -1);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

}  // namespace

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitUntilWritable(descriptor)) {
                return false;
            }
        } else if (errno != EINTR) {
            return false;
        }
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
