#pragma once
#include <OgreColourValue.h>

#include <string>

namespace Wyrmhollow {

// What a rectangle is filled with: an atlas picture tinted by a colour.
struct CanvasFill
{
    std::string pictureName_;
    Ogre::ColourValue colour_ = Ogre::ColourValue::White;
};

} // namespace Wyrmhollow
