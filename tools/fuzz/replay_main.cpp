// A plain driver for the fuzz harnesses, for replaying their corpora in an ordinary build
// (no libFuzzer, no sanitizers, the compiler's release optimisation), where some faults
// show that the sanitized build hides.
//
//   fuzz_<name> LIST [START]
//
// LIST is a file naming one input per line; the inputs from line START (from 0) on are
// handed to the harness in turn. A fatal signal prints "replay-failed <line> <input>" and
// ends the process with that signal, so that the caller can go on after the input.
// An input that takes longer than 10 s is named with "replay-slow <line> <seconds> <input>".
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

char gCurrent[4096];

void OnFatal(int sig) {
  // Only async-signal-safe calls here.
  const char prefix[] = "replay-failed ";
  (void)!write(2, prefix, sizeof prefix - 1);
  (void)!write(2, gCurrent, strlen(gCurrent));
  (void)!write(2, "\n", 1);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s LIST [START]\n", argv[0]);
    return 2;
  }
  std::ifstream list(argv[1]);
  std::vector<std::string> inputs;
  for (std::string line; std::getline(list, line);)
    if (!line.empty()) inputs.push_back(line);
  const size_t start = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 0;
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS}) std::signal(sig, OnFatal);
  for (size_t i = start; i < inputs.size(); ++i) {
    std::snprintf(gCurrent, sizeof gCurrent, "%zu %s", i, inputs[i].c_str());
    std::ifstream in(inputs[i], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto t0 = std::chrono::steady_clock::now();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (seconds > 10) std::fprintf(stderr, "replay-slow %zu %.1f %s\n", i, seconds, inputs[i].c_str());
  }
  std::printf("replayed %zu inputs\n", inputs.size() - std::min(start, inputs.size()));
  return 0;
}
