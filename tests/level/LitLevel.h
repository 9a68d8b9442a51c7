#pragma once
// The shipped suburb as the game loads it, in a real window: the game's
// nineteen components, the script host with every shipped script, the hero
// (object 0), the level and content files the scripts name, and the deferred
// shading on a camera high over the suburb.
#include "tests/support/GameManagers.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WindowedOgre.h"

#include <OgreVector.h>

#include <memory>
#include <string>
#include <vector>

namespace Wyrmhollow {
class GameObject;
}

namespace Wyrmhollow::Testing {

class LitLevel
{
public:
    static const int Width = 800, Height = 600;

    LitLevel();
    ~LitLevel();
    LitLevel(const LitLevel&) = delete;
    LitLevel& operator=(const LitLevel&) = delete;

    WindowedOgre& ogre() { return ogre_; }

    // Starts the world clock on day 0 at the time with the shipped weather
    // and lamp events, and runs frames until its first full pass.
    void startWorld(unsigned hour, unsigned minute = 0);
    // Frames of 1/60 s as the running game has them: components, deferred
    // deletions, then the world.
    void frames(int count);
    // Renders the window (twice: new lights get the G-buffer on the first).
    void render();
    // The rendered pixel (0xRRGGBB) showing the world point.
    unsigned pixelAt(const Ogre::Vector3& world);
    // Writes the window to the file, relative to the build folder's tests/.
    void saveScreenshot(const std::string& name);

    // The objects of that mesh group, in id order.
    std::vector<GameObject*> objectsInGroup(const std::string& group) const;
    // Ogre log lines about script, shader or compositor errors or exceptions
    // (a missing picture, say), and program log lines with "ERROR".
    std::string errors();

private:
    WindowedOgre ogre_;
    std::unique_ptr<LogCapture> ogreLog_;
    std::unique_ptr<GameManagers> game_;
};

} // namespace Wyrmhollow::Testing
