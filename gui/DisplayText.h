#pragma once
#include <OgreUTFString.h>

#include <string>

namespace Wyrmhollow {

// The text of UTF-8 bytes for the screen. Texts from outside (a player name
// in another encoding, a server message) may not be valid UTF-8: every byte
// that does not begin a well-formed sequence, and every sequence that is
// cut short, overlong, a surrogate or beyond U+10FFFF, becomes one U+FFFD
// REPLACEMENT CHARACTER; the rest is decoded as it is. Never throws.
Ogre::UTFString displayText(const std::string& utf8);

// The code point shown in place of bytes that are not UTF-8.
constexpr unsigned ReplacementCharacter = 0xFFFD;

} // namespace Wyrmhollow
