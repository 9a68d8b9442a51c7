/*
 * Shows short game messages in five fixed screen texts, one per row, created hidden when the log
 * is built. addLine fills the next free row and scrolls when all rows are full. update drops the
 * oldest row once three seconds pass with nothing added or removed. freeze stops that ageing.
 */
#include "gui/LogDisplayManager.h"

#include "gui/DisplayText.h"

#include "core/Utilities.h"
#include "gui/GUIManager.h"
#include "gui/TextAlignment.h"
#include "gui/TextElement.h"

namespace Wyrmhollow {

namespace {
// The destructor clears this only when it points at the object being destroyed, so a log built
// directly leaves the shared one alone.
LogDisplayManager* instance = nullptr;
}

LogDisplayManager* LogDisplayManager::getSingleton()
{
    if (!instance)
        instance = new LogDisplayManager();
    return instance;
}

LogDisplayManager::LogDisplayManager(Clock clock)
    : gui_(&GUIManager::getSingleton()), clock_(std::move(clock))
{
    if (!clock_)
        clock_ = [this] { return static_cast<std::uint64_t>(timer_.getMilliseconds()); };
    for (unsigned i = 0; i < MaxLines; ++i) {
        const std::string name = "LogDisplayManager_" + toString(static_cast<int>(i));
        TextElement* element =
            gui_->createTextElement(name, 12, "", Ogre::Vector2(210.0f, 38.0f + 16.0f * i),
                                    ALIGN_LEFT, Ogre::ColourValue(1, 1, 1, 1), -1);
        element->visible_ = false;
        elementNames_.push_back(name);
    }
    restartTimer();
}

LogDisplayManager::~LogDisplayManager()
{
    for (const std::string& name : elementNames_)
        gui_->removeTextElement(name);
    if (instance == this)
        instance = nullptr;
}

void LogDisplayManager::restartTimer()
{
    timerStart_ = clock_();
}

void LogDisplayManager::addLine(std::string text)
{
    // Decoded before any row moves, so that the rows and the count agree.
    const Ogre::UTFString line = displayText(text);
    // With five lines shown, rows 1 to 4 move up and the count drops to 4, so the new text lands
    // in the last row.
    if (lineCount_ == MaxLines)
        removeOldestLine();
    TextElement* element = gui_->getTextElement(elementNames_[lineCount_]);
    element->visible_ = true;
    element->setText(line);
    // Every new line restarts the wait, so the oldest line leaves only three seconds after the
    // latest change.
    restartTimer();
    ++lineCount_;
}

void LogDisplayManager::clearLines()
{
    for (const std::string& name : elementNames_)
        gui_->getTextElement(name)->visible_ = false;
    // Rows are hidden but keep their texts, and the timer keeps running.
    lineCount_ = 0;
}

void LogDisplayManager::freeze()
{
    frozen_ = true;
}

void LogDisplayManager::unfreeze()
{
    frozen_ = false;
    // The wait starts afresh, so a long freeze does not drop a line at once.
    restartTimer();
}

void LogDisplayManager::removeOldestLine()
{
    if (lineCount_ == 0)
        return;
    // Each row takes the next row's text. The last used row is then hidden, not emptied.
    for (unsigned i = 0; i + 1 < lineCount_; ++i)
        gui_->getTextElement(elementNames_[i])
            ->setText(gui_->getTextElement(elementNames_[i + 1])->getText());
    gui_->getTextElement(elementNames_[lineCount_ - 1])->visible_ = false;
    --lineCount_;
}

void LogDisplayManager::update()
{
    // Only one line leaves per three-second interval, however often update runs. With no lines,
    // the timer is simply restarted.
    if (!frozen_ && clock_() - timerStart_ > LineLifetimeMs) {
        removeOldestLine();
        restartTimer();
    }
}

} // namespace Wyrmhollow
