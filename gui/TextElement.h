#pragma once
#include <OgreColourValue.h>
#include <OgreUTFString.h>
#include <OgreVector.h>

#include <string>

namespace Wyrmhollow {

// A named screen text. Callers write the visible flag, position and colour
// directly; the text and maximum width go through their setters so that the
// layout is redone.
class TextElement
{
public:
    void setText(const Ogre::UTFString& text);
    // UTF-8 bytes; bytes that are not UTF-8 show as U+FFFD (displayText).
    void setText(const std::string& utf8);
    void setText(const char* utf8) { setText(std::string(utf8)); }
    const Ogre::UTFString& getText() const { return text_; }
    void setMaxWidth(int maxWidth);

    int fontSize_ = 12;                                // pixels
    Ogre::ColourValue colour_ = Ogre::ColourValue::White;
    Ogre::Vector2 position_ = Ogre::Vector2::ZERO;     // pixels; y is the baseline
    int alignment_ = 0;                                // TextAlignment
    bool visible_ = false;
    bool dirty_ = true;                                // layout must be redone
    int width_ = 0;                                    // pixels of the whole text
    Ogre::UTFString displayText_;                      // what is drawn
    int maxWidth_ = -1;                                // pixels; -1 = no limit
    Ogre::UTFString text_;
};

} // namespace Wyrmhollow
