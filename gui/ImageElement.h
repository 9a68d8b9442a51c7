#pragma once
#include <OgreVector.h>

#include <string>

namespace Wyrmhollow {

// A named screen picture. Callers write the visible flag and position directly.
struct ImageElement
{
    Ogre::Vector2 position_ = Ogre::Vector2::ZERO; // top-left pixel
    Ogre::Vector2 size_ = Ogre::Vector2::ZERO;     // the picture's pixel size once drawn
    std::string pictureName_;
    bool visible_ = false;
};

} // namespace Wyrmhollow
