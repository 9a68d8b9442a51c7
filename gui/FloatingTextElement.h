#pragma once
#include <OgreColourValue.h>
#include <OgreUTFString.h>
#include <OgreVector.h>

#include <optional>

namespace Ogre {
class SceneNode;
}

namespace Wyrmhollow {

// A text drawn centred over a scene node. Callers write visible_, text_ and
// colour_ directly; the canvas writes projected_ each frame.
struct FloatingTextElement
{
    Ogre::SceneNode* node_ = nullptr;          // not owned
    Ogre::Vector3 offset_ = Ogre::Vector3::ZERO; // world units, added to the node's position
    Ogre::Vector2 screenOffset_ = Ogre::Vector2::ZERO; // viewport fractions, added after projection
    Ogre::UTFString text_;
    Ogre::ColourValue colour_ = Ogre::ColourValue::White;
    // The number a writer last built text_ and colour_ from (none for a new
    // element), so that it builds them again only when the number changes.
    std::optional<int> shownNumber_;
    // x and y: viewport fractions from the top-left corner; z: the size step
    // 0..10 (10 near, 0 from 400 units on).
    Ogre::Vector3 projected_ = Ogre::Vector3::ZERO;
    bool visible_ = false;
};

} // namespace Wyrmhollow
