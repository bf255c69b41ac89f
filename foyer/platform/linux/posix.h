/*
 * Closes POSIX descriptors when their owner goes, and turns error codes into the program's own
 * errors.
 */
#pragma once

#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "foyer/base/result.h"

namespace foyer {

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : m_descriptor(descriptor) {}
    // The source is left with -1, so its destructor closes nothing.
    FileDescriptor(FileDescriptor&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    ~FileDescriptor() {
        if (*this) close(m_descriptor);
    }

    explicit operator bool() const { return m_descriptor >= 0; }
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

// The default argument reads errno at the call, so no other system call may come between the
// failure and this.
inline std::unexpected<Error> os_failure(int code = errno) {
    return failure(std::system_category().message(code), " (os error ", std::to_string(code), ")");
}

}  // namespace foyer
