// The on-screen message log on an injected clock, without any rendering.
#include "gui/GUIManager.h"
#include "gui/LogDisplayManager.h"
#include "gui/TextElement.h"

#include <gtest/gtest.h>

using namespace Wyrmhollow;

namespace {

// The log reads the time through the lambda, so tests move time forward just by raising now_ (in
// milliseconds) and calling update().
class LogDisplay : public ::testing::Test
{
protected:
    // The log is reset before the GUIManager singleton is destroyed. Destroying the log removes
    // its rows from the GUIManager (see DestroyingTheLogRemovesItsRows), so that removal needs the
    // singleton to still exist.
    void TearDown() override
    {
        log_.reset();
        GUIManager::destroySingleton();
    }

    // The texts of the visible rows, top to bottom, and the hidden rows as "-".
    std::vector<std::string> rows() const
    {
        std::vector<std::string> result;
        for (const std::string& name : log_->getElementNames()) {
            TextElement* element = GUIManager::getSingleton().getTextElement(name);
            // A hidden row shows as "-" even if it still holds text, so these strings reflect what
            // is on screen.
            result.push_back(element->visible_ ? element->getText().asUTF8() : "-");
        }
        return result;
    }

    std::uint64_t now_ = 1000;
    std::unique_ptr<LogDisplayManager> log_ =
        std::make_unique<LogDisplayManager>([this] { return now_; });
};

using Rows = std::vector<std::string>;

} // namespace

// Five rows named LogDisplayManager_0 to _4 are placed 16 pixels apart from y 38, at 38, 54, 70,
// 86 and 102, all at x 210, with font size 12 and no width limit (-1).
TEST_F(LogDisplay, RowsStandBelowEachOtherAndStartHidden)
{
    EXPECT_EQ(rows(), (Rows{"-", "-", "-", "-", "-"}));
    for (int i = 0; i < 5; ++i) {
        TextElement* row = GUIManager::getSingleton().getTextElement("LogDisplayManager_" + std::to_string(i));
        EXPECT_EQ(row->position_, Ogre::Vector2(210.0f, 38.0f + 16.0f * i));
        EXPECT_EQ(row->fontSize_, 12);
        EXPECT_EQ(row->maxWidth_, -1);
    }
}

// The capacity is five lines: each addition past that drops the oldest line and shifts the rest
// up, and the count stays at 5.
TEST_F(LogDisplay, TheSixthLineDropsTheFirst)
{
    for (const char* line : {"one", "two", "three", "four", "five", "six"})
        log_->addLine(line);
    EXPECT_EQ(rows(), (Rows{"two", "three", "four", "five", "six"}));
    EXPECT_EQ(log_->getLineCount(), 5u);
    log_->addLine(""); // an empty text still takes a row
    EXPECT_EQ(rows(), (Rows{"three", "four", "five", "six", ""}));
}

TEST_F(LogDisplay, ClearThenAddUsesTheFirstRow)
{
    log_->addLine("a");
    log_->addLine("b");
    log_->clearLines();
    EXPECT_EQ(rows(), (Rows{"-", "-", "-", "-", "-"}));
    log_->addLine("c");
    EXPECT_EQ(rows(), (Rows{"c", "-", "-", "-", "-"}));
}

// Lines are added at 1000 and 3000 ms. At 6000 nothing leaves, because the wait must exceed 3000
// ms; at 6001 the top line "a" leaves. The next removal needs another full 3001 ms after that
// removal (at 9002), so the timer restarts at each removal too.
TEST_F(LogDisplay, OneLineLeavesEveryThreeSecondsAfterTheLastAddition)
{
    log_->addLine("a");
    now_ += 2000;
    log_->addLine("b");
    now_ += 3000; // exactly 3000 ms: not yet
    log_->update();
    EXPECT_EQ(rows(), (Rows{"a", "b", "-", "-", "-"}));
    now_ += 1;
    log_->update();
    EXPECT_EQ(rows(), (Rows{"b", "-", "-", "-", "-"}));
    now_ += 3001;
    log_->update();
    EXPECT_EQ(rows(), (Rows{"-", "-", "-", "-", "-"}));
    now_ += 10000;
    log_->update(); // nothing left to remove
    EXPECT_EQ(log_->getLineCount(), 0u);
}

// While frozen, 60 s pass with no removal. After unfreezing, the wait is counted from the
// unfreeze: still present after exactly 3000 ms, gone at 3001.
TEST_F(LogDisplay, FrozenLinesStayAndUnfreezeWaitsAFullThreeSeconds)
{
    log_->addLine("kept");
    log_->freeze();
    now_ += 60000;
    log_->update();
    EXPECT_EQ(rows(), (Rows{"kept", "-", "-", "-", "-"}));
    log_->unfreeze();
    now_ += 3000;
    log_->update();
    EXPECT_EQ(log_->getLineCount(), 1u);
    now_ += 1;
    log_->update();
    EXPECT_EQ(log_->getLineCount(), 0u);
}

// Visibility belongs to the row, not the text. A new line shows the row it lands in, but when "c"
// moves up into row 1, which was hidden by hideAll, it stays invisible while the line count still
// counts it.
TEST_F(LogDisplay, HiddenRowsStayHiddenWhileTextsMoveUpThroughThem)
{
    log_->addLine("a");
    log_->addLine("b");
    GUIManager::getSingleton().hideAll();
    log_->addLine("c");
    EXPECT_EQ(rows(), (Rows{"-", "-", "c", "-", "-"}));
    now_ += 3001;
    log_->update(); // "c" moves up into a hidden row
    EXPECT_EQ(rows(), (Rows{"-", "-", "-", "-", "-"}));
    EXPECT_EQ(log_->getLineCount(), 2u);
    for (int i = 0; i < 2; ++i) {
        now_ += 3001;
        log_->update();
    }
    log_->addLine("d"); // back at zero, lines fill from the top again
    EXPECT_EQ(rows(), (Rows{"d", "-", "-", "-", "-"}));
}

// Once the log is destroyed its rows are gone from the GUIManager, so looking one up by name
// throws std::runtime_error.
TEST_F(LogDisplay, DestroyingTheLogRemovesItsRows)
{
    log_.reset();
    EXPECT_THROW(GUIManager::getSingleton().getTextElement("LogDisplayManager_0"), std::runtime_error);
}
