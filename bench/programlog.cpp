// The program log of a busy frame alone: 430 lines a frame (about 61
// interactions of seven lines each, as a crowd of 200 zombies raises them),
// written through the log manager as the game writes them, for 600 frames.
//
// Three ways of keeping "Wyrmhollow.log" are timed one after the other in
// the working folder: as the game loop keeps it (the lines of a frame wait
// in memory and go to the file at its end), Ogre's own file (every line
// written and flushed on its own), and Ogre's own file with its debugger
// output (every line also echoed to the standard output; send that to
// /dev/null or a pipe, as this program's figures go to the standard error).
// Each prints the median and 95th percentile of a frame's thread CPU time
// and wall time in milliseconds, the file's time included.
#include "core/BufferedLogFile.h"
#include "core/Log.h"

#include <OgreLogManager.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace Wyrmhollow;

namespace {

const int Frames = 600;
const int LinesPerFrame = 430;

double nowMs(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}

double percentile(std::vector<double> values, int percent)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * std::size_t(percent) / 100)];
}

enum class Keeping { GameLoop, OgreFile, OgreFileAndEcho };

void run(Keeping keeping, const char* name)
{
    Ogre::LogManager manager;
    manager.createLog("Ogre.log", true, false, true);
    std::unique_ptr<BufferedLogFile> file;
    if (keeping == Keeping::GameLoop)
        file = std::make_unique<BufferedLogFile>(manager.createLog(ProgramLogName, false, false, true),
                                                 ProgramLogName);
    else
        manager.createLog(ProgramLogName, false, keeping == Keeping::OgreFileAndEcho, false);

    std::vector<double> cpu, wall;
    for (int frame = 0; frame < Frames; ++frame) {
        const double cpuStart = nowMs(CLOCK_THREAD_CPUTIME_ID), wallStart = nowMs(CLOCK_MONOTONIC);
        for (int line = 0; line < LinesPerFrame; ++line)
            log("Zombie, ObjectEnteredQueryRadius, " + std::to_string(frame * LinesPerFrame + line));
        if (file)
            file->flush();
        cpu.push_back(nowMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
        wall.push_back(nowMs(CLOCK_MONOTONIC) - wallStart);
    }
    file.reset();
    std::fprintf(stderr, "%-26s %9.3f %9.3f %9.3f %9.3f\n", name, percentile(cpu, 50), percentile(cpu, 95),
                 percentile(wall, 50), percentile(wall, 95));
}

} // namespace

int main()
{
    std::fprintf(stderr, "milliseconds per frame of %d lines, %d frames\n", LinesPerFrame, Frames);
    std::fprintf(stderr, "%-26s %9s %9s %9s %9s\n", "program log", "CPU med", "CPU p95", "wall med",
                 "wall p95");
    run(Keeping::GameLoop, "as the game loop keeps it");
    run(Keeping::OgreFile, "Ogre's file");
    run(Keeping::OgreFileAndEcho, "Ogre's file and echo");
    return 0;
}
