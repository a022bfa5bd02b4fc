#include "platform/system/descriptor_io.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/break_signal.h"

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

bool readable(int descriptor) {
    pollfd wait{descriptor, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&wait, 1, 0);
    } while (ready < 0 && errno == EINTR);
    // A poll that fails says nothing; the read that follows finds out.
    return ready != 0;
}

long readSome(int descriptor, char* buffer, std::size_t capacity) {
    for (;;) {
        if (breakSignalled()) {
            return -1;
        }
        pollfd waits[2] = {{descriptor, POLLIN, 0}, {breakWakeDescriptor(), POLLIN, 0}};
        const nfds_t count = waits[1].fd >= 0 ? 2 : 1;
        if (::poll(waits, count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (waits[0].revents == 0) {
            continue;
        }
        const ssize_t got = ::read(descriptor, buffer, capacity);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        return got < 0 ? -1 : static_cast<long>(got);
    }
}

}  // namespace testamero
