// The scenario driver's own cost, measured on the program as CTest runs it: an empty scenario
// (boot to the first screen, quit), and how much faster than real time a minute of play runs.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs quorvane-drive on a script and answers its exit status.
int Drive(const std::string& script) {
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "quorvane-drive";
    const fs::path file = fs::temp_directory_path() / ("drive-bench-" + std::to_string(::getpid()) + ".scn");
    std::ofstream(file) << script;
    std::string programText = program.string();
    std::string fileText = file.string();
    char* argv[] = {programText.data(), fileText.data(), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, programText.c_str(), nullptr, nullptr, argv, environ) != 0) {
        throw std::runtime_error("cannot start " + programText);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    fs::remove(file);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void EmptyScenario(benchmark::State& state) {
    for (auto _ : state) {
        if (Drive("# boot, then quit\n") != 0) state.SkipWithError("the empty scenario failed");
    }
}
BENCHMARK(EmptyScenario)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void SixtySecondRun(benchmark::State& state) {
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (Drive("run 60\n") != 0) state.SkipWithError("the run failed");
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Simulated seconds per wall second, boot and quit included.
    state.counters["sim_per_wall"] = 60.0 * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(SixtySecondRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
