// A program that opened a sound device and ends by leaving main (or calling
// exit) closes the device, its context, sources and buffers first: OpenAL
// reports on standard error what it finds still open when it is unloaded.
#include "platform/Sound.h"
#include "platform/SoundManager.h"
#include "tests/platform/TestFiles.h"
#include "tests/support/HeadlessOgre.h"

#include <PlatformConfig.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Wyrmhollow;

namespace {

// Child exit codes that say which step went wrong.
enum ChildFailure { NoErrorFile = 90, NoDevice = 91, NotPlaying = 92 };

TEST(SoundDeviceExit, EndingTheProgramClosesTheDeviceWithEverythingOnIt)
{
    struct Case
    {
        const char* what;
        bool loopback;
    } cases[] = {{"the default device", false}, {"the loopback device", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::TempFolder folder;
        const std::string errorFile = (folder.path() / "stderr.txt").string();
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The child: OpenAL's messages go to the file; the null driver
            // stands in for a sound card, and warnings are printed too.
            const int file = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (file < 0 || ::dup2(file, 2) < 0)
                std::_Exit(NoErrorFile);
            setenv("ALSOFT_DRIVERS", "null", 1);
            setenv("ALSOFT_LOGLEVEL", "2", 1);
            SoundManager& sounds = SoundManager::getSingleton();
            {
                Testing::HeadlessOgre ogre;
                ogre.addResourceLocation(std::string(WH_RUN_DIR) + "/System.dll", "Zip",
                                         "KestrunSound");
                const bool open = c.loopback ? sounds.initLoopback(22050)
                                             : sounds.init("") &&
                                                   sounds.getMode() == SoundManager::Mode::Device;
                if (!open)
                    std::_Exit(NoDevice);
                // Sounds still playing, each with its source and its buffer.
                sounds.createSound(nullptr, "growl", "growl.ogg")->play();
                sounds.createSound(nullptr, "shot", "shot.ogg")->play();
                if (sounds.getSourcesInUse() != 2)
                    std::_Exit(NotPlaying);
            }
            std::fputs("sounds playing at exit\n", stderr);
            std::fflush(stderr);
            std::exit(0); // as when the game leaves main
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        ASSERT_EQ(WEXITSTATUS(status), 0);
        const std::string errors = Testing::readFile(errorFile);
        EXPECT_NE(errors.find("sounds playing at exit"), std::string::npos) << errors;
        for (const char* leftOpen : {"not closed", "Deleting", "possible leak"})
            EXPECT_EQ(errors.find(leftOpen), std::string::npos) << leftOpen << " in:\n" << errors;
    }
}

} // namespace
