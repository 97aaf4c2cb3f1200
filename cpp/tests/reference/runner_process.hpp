#pragma once
// Runs the yelk_race tool as a child process the way a user's shell would,
// with a time limit, and measures what it cost: its exit status or signal,
// its wall time and its peak resident memory (from wait4's resource usage of
// the child), with standard output and standard error kept apart.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define RUNNER_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUNNER_TEST_SANITIZED 1
#endif
#endif

namespace runnertest {

namespace fs = std::filesystem;

inline const std::string kRunner = std::string(YELK_BINARY_DIR) + "/cpp/yelk_race";

struct Outcome {
    int exitCode = -1;      // -1 when it did not exit on its own
    int signal = 0;         // the signal that ended it, 0 for none
    bool timedOut = false;  // killed at the time limit
    double seconds = 0.0;
    // Peak resident set size. An upper bound: it counts the pages the child
    // shared with the test process between fork and exec.
    long peakKiB = 0;
    std::string out;
    std::string err;
};

inline std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the runner with `args` (no shell between), its output in `dir`, and
// kills it after `limitSeconds`. The child's address space is capped well
// above the memory a case may take, so a runaway case fails the test rather
// than the machine.
inline Outcome run_runner(const std::vector<std::string>& args, const fs::path& dir, double limitSeconds = 10.0) {
    const std::string outPath = (dir / "stdout.txt").string();
    const std::string errPath = (dir / "stderr.txt").string();
    std::vector<std::string> argv = {kRunner};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
#ifndef RUNNER_TEST_SANITIZED
        const rlimit cap{2048ul << 20, 2048ul << 20};
        setrlimit(RLIMIT_AS, &cap);
#endif
        execv(cargv[0], cargv.data());
        _exit(127);
    }
    Outcome run;
    if (pid < 0) return run;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() > limitSeconds) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            run.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    run.peakKiB = usage.ru_maxrss;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    return run;
}

// A writer that feeds `line` into the named pipe `path` for as long as a
// reader takes it; killed by the destructor.
class PipeFeeder {
public:
    PipeFeeder(const fs::path& path, const std::string& line) {
        mkfifo(path.c_str(), 0600);
        pid_ = fork();
        if (pid_ == 0) {
            signal(SIGPIPE, SIG_IGN);
            const int fd = open(path.c_str(), O_WRONLY);
            std::string block;
            while (block.size() < (64u << 10)) block += line;
            while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
            }
            _exit(0);
        }
    }
    ~PipeFeeder() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    PipeFeeder(const PipeFeeder&) = delete;
    PipeFeeder& operator=(const PipeFeeder&) = delete;

private:
    pid_t pid_ = -1;
};

}  // namespace runnertest
