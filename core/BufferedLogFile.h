#pragma once
#include <OgreLog.h>

#include <ctime>

#include <fstream>
#include <mutex>
#include <string>

namespace Wyrmhollow {

// Writes the lines of one Ogre log to its file in batches: a line is kept in
// memory until flush (once per frame), until a line holding "ERROR" (which
// is written at once, with everything before it) or until this goes away.
// The file is made anew; each line reads "HH:MM:SS: <message>", as Ogre
// writes its own log files. The log itself should be created without file
// output (suppressFileOutput), or every line would be written twice. Lines
// may come from any thread.
class BufferedLogFile : public Ogre::LogListener
{
public:
    BufferedLogFile(Ogre::Log* log, const std::string& fileName);
    ~BufferedLogFile() override;
    BufferedLogFile(const BufferedLogFile&) = delete;
    BufferedLogFile& operator=(const BufferedLogFile&) = delete;

    // Writes the lines kept so far to the file and flushes it.
    void flush();

    void messageLogged(const std::string& message, Ogre::LogMessageLevel level, bool maskDebug,
                       const std::string& logName, bool& skipThisMessage) override;

private:
    void writePending();

    Ogre::Log* log_;
    std::mutex mutex_;
    std::ofstream file_;
    std::string pending_;
    // The time stamp of the last line and the second it was made for.
    std::time_t stampTime_ = -1;
    char stamp_[16] = {};
};

} // namespace Wyrmhollow
