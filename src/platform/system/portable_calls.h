#pragma once

#include <sys/stat.h>

#include <ctime>
#include <string>

namespace testamero {

// The calls that differ from one system to another, each form chosen when the program is built.

// Gives `from` the name `to` only while nothing has that name, in one step: 0, or -1 with errno,
// EEXIST when the name is taken and EINVAL when the file system cannot refuse a taken name this
// way (only a plain rename moves the file there).
int renameWithoutReplacing(const char* from, const char* to);

// When the file was last written, to the nanosecond where the system keeps that.
timespec modificationTime(const struct stat& about);

// The folder of the running program by an absolute path; empty when the system does not say.
std::string programFolder();

}  // namespace testamero
