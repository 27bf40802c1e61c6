#pragma once
// Reads that fail as those of a failing disk do (EIO), for the tests of how a reader tells a
// file it cannot read from one it finds damaged. The reading runs in a child process whose
// system calls pass a seccomp filter: every pread of one of the given sizes fails there,
// every other call runs as it would. A filter cannot be taken back, so the
// parent process is left as it was.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

namespace tarven::testing {

// What `read` returns, run in a child process in which every pread of one of `sizes` bytes
// fails with EIO; nullopt where this system takes no such filter (the test is
// then skipped). A child that ends otherwise than by returning gives a text that says so.
std::optional<std::string> WithFailingReads(std::initializer_list<uint32_t> sizes,
                                            const std::function<std::string()>& read);

}  // namespace tarven::testing
