/*
 * Runs a callback in a forked child whose seccomp filter makes each pread64 of a chosen byte count
 * fail with EIO, and returns the text the callback produced, sent back through a pipe. The filter
 * lives only in the child, so the parent's own reads are untouched.
 */
#include "support/failing_reads.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace tarven::testing {

namespace {

#if defined(__x86_64__)
constexpr uint32_t kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kArchitecture = AUDIT_ARCH_AARCH64;
#else
constexpr uint32_t kArchitecture = 0;  // no filter is made: the tests are skipped
#endif

// The low 32 bits of system call argument `i` (little-endian), and the high ones.
constexpr uint32_t ArgumentLow(int i) { return offsetof(seccomp_data, args) + 8 * i; }
constexpr uint32_t ArgumentHigh(int i) { return ArgumentLow(i) + 4; }

// Makes every pread64 of one of `sizes` bytes of this process fail with EIO.
bool InstallFilter(std::initializer_list<uint32_t> sizes) {
  if (kArchitecture == 0) return false;
  // Calls of another architecture, other system calls and counts of 4 GiB or more (high word not
  // 0) are allowed before the low word is compared.
  std::vector<sock_filter> program = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(SYS_pread64), 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      // The count (argument 2) one of the sizes.
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ArgumentHigh(2)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ArgumentLow(2)),
  };
  // Each size is a compare that, on a match, falls through to a return of EIO and otherwise skips
  // it; with sizes {48, 4096}, a count of 4096 passes the first pair and matches the second.
  for (const uint32_t size : sizes) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, size, 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  // No-new-privileges must be set first for a process without privileges to be allowed to install
  // a filter.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

constexpr int kNoFilter = 3;

}  // namespace

std::optional<std::string> WithFailingReads(std::initializer_list<uint32_t> sizes,
                                            const std::function<std::string()>& read) {
  int out[2];
  if (pipe(out) != 0) return "no pipe to the child process";
  const pid_t child = fork();
  if (child < 0) return "no child process";
  if (child == 0) {
    close(out[0]);
    // The exit code kNoFilter tells the parent to return nullopt, so the caller can skip its test.
    if (!InstallFilter(sizes)) _exit(kNoFilter);
    const std::string text = read();
    for (size_t done = 0; done < text.size();) {
      const ssize_t n = write(out[1], text.data() + done, text.size() - done);
      if (n <= 0) _exit(1);
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  // With its own write end closed here, the read loop sees end of file once the child has exited.
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoFilter) return std::nullopt;
  // A crash, a signal or a failed write (exit 1) is reported with the raw status and whatever
  // output had arrived.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the child process ended with status " + std::to_string(status) + " after: " + text;
  return text;
}

}  // namespace tarven::testing
