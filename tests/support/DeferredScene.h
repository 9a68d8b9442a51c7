#pragma once
#include "tests/support/LogCapture.h"
#include "tests/support/WindowedOgre.h"

#include <OgrePrerequisites.h>
#include <OgreVector.h>

#include <memory>
#include <string>

namespace Wyrmhollow::Testing {

// A small scene for the deferred-shading tests: a grey ground plane of
// 200 x 200 units at y = 0, three blue boxes and the night sky box, seen from
// above at an angle,
// in a window with the game's media. Watches the Ogre log for script and
// shader errors.
class DeferredScene
{
public:
    explicit DeferredScene(int width = 400, int height = 300);

    WindowedOgre& ogre() { return ogre_; }
    Ogre::SceneManager* sceneManager() { return ogre_.sceneManager(); }
    Ogre::Camera* camera() { return ogre_.camera(); }
    LogCapture& ogreLog() { return *ogreLog_; }

    // A child of the root node at the given position.
    Ogre::SceneNode* createNode(const Ogre::Vector3& position);
    // Window pixel of a world point; the frame is rendered first by pixelAt.
    Ogre::Vector2 screenPoint(const Ogre::Vector3& world);
    unsigned pixelAt(const Ogre::Vector3& world);
    // Ogre log lines that report script, shader or compositor errors.
    std::string errors() const;

    static const Ogre::ColourValue GroundColour;

private:
    WindowedOgre ogre_;
    std::unique_ptr<LogCapture> ogreLog_;
};

// Channels of a 0xRRGGBB pixel.
inline int red(unsigned p) { return int((p >> 16) & 0xFF); }
inline int green(unsigned p) { return int((p >> 8) & 0xFF); }
inline int blue(unsigned p) { return int(p & 0xFF); }
inline int brightness(unsigned p) { return red(p) + green(p) + blue(p); }

} // namespace Wyrmhollow::Testing
