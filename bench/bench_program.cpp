// The calculator end to end: the 20,000-pass program run by the batch
// command, beside the same loop in PARI/GP at 112 digits when `gp` is
// installed.  Reports microseconds per pass (the program's start-up, timed
// separately, taken off) and peak memory; the calculation's own memory is the
// peak of the run minus the peak of `quillon --version`.
//
// Run: build/bench_program   (QUILLON_EXE may name the executable)
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int PASSES = 20000;

const char* const PROGRAM =
    "Z = (0.5, 0.25)\n"
    "S = 0\n"
    "DO I = 1, 20000\n"
    "S = S + EXP(Z*I/1000) * SIN(Z) / (I + (1,1))\n"
    "END DO\n"
    "S\n";

const char* const GP_PROGRAM =
    "default(realprecision, 112);\n"
    "z = 0.5 + 0.25*I; s = 0;\n"
    "for(i = 1, 20000, s = s + exp(z*i/1000) * sin(z) / (i + 1 + I));\n"
    "print(s);\n"
    "quit\n";

const char* const GP_EMPTY = "default(realprecision, 112);\nquit\n";

std::string quillon() {
    const char* exe = std::getenv("QUILLON_EXE");
    return exe ? exe : QUILLON_BINARY_DIR "/quillon";
}

std::string find_gp() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string candidate = dirs.substr(start, end - start) + "/gp";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

struct Measured {
    double seconds = 0;
    long peak_kb = 0;
    int status = -1;
};

// Runs argv with `input` on standard input (from a temporary file) and its
// output discarded; wall time and the child's peak resident memory.
Measured measure(const std::vector<std::string>& args, const std::string& input) {
    char name[] = "/tmp/bench-program-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return {};
    if (write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return {};
    lseek(fd, 0, SEEK_SET);
    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fd, 0);
        std::FILE* null = std::fopen("/dev/null", "w");
        if (null) dup2(fileno(null), 1);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Measured m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    m.peak_kb = usage.ru_maxrss;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    close(fd);
    unlink(name);
    return m;
}

void report(benchmark::State& state, const std::vector<std::string>& run, const std::string& program,
            const std::vector<std::string>& baseline, const std::string& baseline_input) {
    const Measured start = measure(baseline, baseline_input);
    double total = 0;
    long peak = 0;
    for (auto _ : state) {
        const Measured m = measure(run, program);
        if (m.status != 0) {
            state.SkipWithError("the program did not run to its end");
            return;
        }
        state.SetIterationTime(m.seconds);
        total += m.seconds;
        peak = std::max(peak, m.peak_kb);
    }
    const double per_run = total / static_cast<double>(state.iterations());
    state.counters["us_per_pass"] = (per_run - start.seconds) * 1e6 / PASSES;
    state.counters["peak_kB"] = static_cast<double>(peak);
    state.counters["startup_peak_kB"] = static_cast<double>(start.peak_kb);
    state.counters["calculation_kB"] = static_cast<double>(peak - start.peak_kb);
}

void BM_QuillonProgram(benchmark::State& state) {
    const std::string exe = quillon();
    report(state, {exe, "--run", "-"}, PROGRAM, {exe, "--version"}, "");
}

void BM_GpProgram(benchmark::State& state) {
    const std::string gp = find_gp();
    if (gp.empty()) {
        state.SkipWithError("gp is not installed (Debian package pari-gp)");
        for (auto _ : state) {
        }
        return;
    }
    report(state, {gp, "-q", "-f"}, GP_PROGRAM, {gp, "-q", "-f"}, GP_EMPTY);
}

BENCHMARK(BM_QuillonProgram)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GpProgram)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
