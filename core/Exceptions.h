#pragma once
#include <string>

namespace Wyrmhollow {

// Throws the Ogre exception with the given number, description and source.
// Number 0 is Ogre's IOException; numbers Ogre has no class for give a plain
// Ogre::Exception. getDescription() and getSource() return the texts exactly
// as given, and what() carries the full text.
[[noreturn]] void throwOgreException(int number, const std::string& description,
                                     const std::string& source);

} // namespace Wyrmhollow
