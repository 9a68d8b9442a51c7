#pragma once
#include <OgreTimer.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Wyrmhollow {

class GUIManager;

// A column of at most five short game messages near the top-left corner: new
// lines go below, the oldest leaves first, and one line leaves the top every
// three seconds unless the log is frozen.
class LogDisplayManager
{
public:
    // Milliseconds of a running clock; the log measures its waits with it.
    using Clock = std::function<std::uint64_t()>;

    // The process-wide log, created on first use. Creating it also creates
    // the GUIManager (with its text and picture canvases) when none exists,
    // and the five screen texts the log shows its lines in.
    static LogDisplayManager* getSingleton();

    // A log on the given clock (by default its own Ogre timer).
    explicit LogDisplayManager(Clock clock = Clock());
    virtual ~LogDisplayManager();
    LogDisplayManager(const LogDisplayManager&) = delete;
    LogDisplayManager& operator=(const LogDisplayManager&) = delete;

    void addLine(std::string text);
    void clearLines();
    void freeze();
    void unfreeze();
    void update();

    unsigned getLineCount() const { return lineCount_; }
    const std::vector<std::string>& getElementNames() const { return elementNames_; }

    static const unsigned MaxLines = 5;
    static const std::uint64_t LineLifetimeMs = 3000;

private:
    void removeOldestLine();
    void restartTimer();

    GUIManager* gui_;
    Ogre::Timer timer_;
    Clock clock_;
    std::uint64_t timerStart_ = 0;
    bool frozen_ = false;
    std::vector<std::string> elementNames_;
    unsigned lineCount_ = 0;
};

} // namespace Wyrmhollow
