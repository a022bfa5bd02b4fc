#include "platform/system/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace testamero {

namespace {

bool makeNonBlockingAndCloseOnExec(int descriptor) {
    const int statusFlags = ::fcntl(descriptor, F_GETFL);
    if (statusFlags < 0 || ::fcntl(descriptor, F_SETFL, statusFlags | O_NONBLOCK) != 0) {
        return false;
    }
    const int descriptorFlags = ::fcntl(descriptor, F_GETFD);
    return descriptorFlags >= 0 && ::fcntl(descriptor, F_SETFD, descriptorFlags | FD_CLOEXEC) == 0;
}

}  // namespace

bool WakePipe::open() {
    if (ends_[0] >= 0) {
        return true;
    }
    int ends[2];
    if (::pipe(ends) != 0) {
        return false;
    }
    if (!makeNonBlockingAndCloseOnExec(ends[0]) || !makeNonBlockingAndCloseOnExec(ends[1])) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    ends_[0] = ends[0];
    ends_[1] = ends[1];
    return true;
}

void WakePipe::wake() const {
    if (ends_[1] < 0) {
        return;
    }
    const int savedErrno = errno;
    const char byte = 1;
    // EAGAIN means the pipe is full of wake-ups already; nothing else can go wrong here that a
    // handler could mend.
    while (::write(ends_[1], &byte, 1) < 0 && errno == EINTR) {
    }
    errno = savedErrno;
}

void WakePipe::drain() const {
    if (ends_[0] < 0) {
        return;
    }
    char bytes[64];
    for (;;) {
        const ssize_t got = ::read(ends_[0], bytes, sizeof bytes);
        if (got > 0 || (got < 0 && errno == EINTR)) {
            continue;
        }
        // Empty (EAGAIN) or, were it ever so, closed: nothing is left to read.
        return;
    }
}

}  // namespace testamero
