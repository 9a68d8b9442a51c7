#pragma once
#include <OgreColourValue.h>
#include <OgreVector.h>

namespace Wyrmhollow {

// One textured, vertex-coloured quad of a canvas, already in clip space.
// Corner order: top-left, bottom-left, bottom-right, top-right.
struct CanvasQuad
{
    Ogre::Vector2 positions_[4];
    Ogre::Vector2 textureCoordinates_[4];
    Ogre::ColourValue colours_[4];
};

} // namespace Wyrmhollow
