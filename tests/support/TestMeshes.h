#pragma once
#include <OgreVector.h>

#include <string>

namespace Wyrmhollow::Testing {

// A box mesh centred on the origin with these half sizes and material, made
// on first use (no render system needed); returns its name, which can be
// chosen.
std::string boxMesh(const Ogre::Vector3& halfSize, const std::string& material = "BaseWhite",
                    const std::string& name = "");
// A mesh of two boxes, each its own submesh: a unit cube at the origin and a
// box of half size (0.5, 2, 0.5) centred at offset.
std::string twoBoxMesh(const Ogre::Vector3& offset);

} // namespace Wyrmhollow::Testing
