// Start-up of the real game: from the exec of the built program to its first
// rendered main-menu frame, on the display in $DISPLAY (run it under
// xvfb-run). The game stamps that frame's wall clock into a file named by
// "WH_FIRST_MENU_FRAME_STAMP" and quits; this program starts it several
// times in a working folder with the shipped archives and prints the median.
#include "PlatformConfig.h"
#include "tests/platform/TestFiles.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

long long wallClockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Milliseconds from exec to the first menu frame; negative on a failure.
double startOnce(const fs::path& folder)
{
    const fs::path stamp = folder / "first-frame.stamp";
    fs::remove(stamp);
    const std::string program = (fs::path(WH_RUN_DIR) / "wyrmhollow").string();
    std::fflush(stdout); // the child must not print our buffered lines again
    const long long started = wallClockNs();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        setenv("WH_FIRST_MENU_FRAME_STAMP", stamp.c_str(), 1);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    long long rendered = 0;
    std::ifstream(stamp) >> rendered;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || rendered == 0)
        return -1.0;
    return (rendered - started) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "No display: run under xvfb-run.\n");
        return 1;
    }
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    Wyrmhollow::Testing::TempFolder folder("wh-bench-startup");
    for (const char* archive : {"Core.dll", "System.dll"})
        fs::copy_file(fs::path(WH_RUN_DIR) / archive, folder.path() / archive);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = startOnce(folder.path());
        if (ms < 0) {
            std::fprintf(stderr, "The game did not reach its first menu frame (run %d).\n", i + 1);
            return 1;
        }
        std::printf("run %d: %.0f ms\n", i + 1, ms);
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("start to first menu frame: median %.0f ms of %d runs (min %.0f, max %.0f)\n",
                times[times.size() / 2], runs, times.front(), times.back());
    return 0;
}
