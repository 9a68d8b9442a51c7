/*
 * Checks the Ogre helpers the tests rest on: throwOgreException turns number 0 into an IOException
 * and 42 into a plain Exception, keeping description and source; the program log needs a live game
 * log; and the headless and windowed setups give the expected scene manager and pixels.
 */
#include "core/Exceptions.h"
#include "core/Log.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WindowedOgre.h"

#include <Ogre.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::HeadlessOgre;
using Wyrmhollow::Testing::WindowedOgre;

TEST(OgreException, KeepsDescriptionAndSourceExactly)
{
    struct Case { int number; const char* type; };
    for (Case c : {Case{0, "IOException"}, Case{42, "Exception"}}) {
        try {
            throwOgreException(c.number, "Attribute 5 not found!", "GameObject");
            FAIL() << "nothing thrown";
        } catch (const Ogre::Exception& e) {
            // Only number 0 may yield the IOException subtype.
            EXPECT_EQ(dynamic_cast<const Ogre::IOException*>(&e) != nullptr, c.number == 0);
            EXPECT_EQ(e.getDescription(), "Attribute 5 not found!");
            EXPECT_EQ(e.getSource(), "GameObject");
            EXPECT_NE(std::string(e.what()).find("Attribute 5 not found!"), std::string::npos);
            EXPECT_NE(std::string(e.what()).find(c.type), std::string::npos);
        }
    }
}

TEST(ProgramLog, WritesWithPrefixAndFailsWithoutLog)
{
    {
        HeadlessOgre ogre;
        log("hello");
        // What log writes reaches the game log with a "LUA: " prefix.
        EXPECT_TRUE(ogre.gameLog().contains("LUA: hello"));
    }
    // Once HeadlessOgre is gone, a bare LogManager holds none of its logs, so log must throw.
    Ogre::LogManager manager;
    EXPECT_THROW(log("nobody listens"), Ogre::Exception);
}

TEST(HeadlessOgre, CreatesOctreeSceneManager)
{
    HeadlessOgre ogre;
    Ogre::SceneManager* sm = ogre.sceneManager();
    EXPECT_EQ(sm->getTypeName(), "OctreeSceneManager");
    EXPECT_EQ(sm->getName(), "SceneManager");
}

TEST(WindowedOgre, RendersTheViewportBackground)
{
    WindowedOgre ogre(320, 240);
    ogre.sceneManager();
    ogre.viewport()->setBackgroundColour(Ogre::ColourValue(1.0f, 0.0f, 0.0f));
    ogre.renderFrame();
    // A background of full red reads back as 0xFF0000, the pixel's 0xRRGGBB form.
    EXPECT_EQ(ogre.pixel(10, 10), 0xFF0000u);
    EXPECT_EQ(ogre.window()->getWidth(), 320u);
}
