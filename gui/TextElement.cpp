/*
 * Setters for an element's text and maximum width. Each marks the element dirty so that
 * TextCanvas::update redoes its layout before the next draw.
 */
#include "gui/TextElement.h"

#include "gui/DisplayText.h"

namespace Wyrmhollow {

void TextElement::setText(const Ogre::UTFString& text)
{
    text_ = text;
    dirty_ = true;
}

void TextElement::setText(const std::string& utf8)
{
    setText(displayText(utf8));
}

void TextElement::setMaxWidth(int maxWidth)
{
    maxWidth_ = maxWidth;
    dirty_ = true;
}

} // namespace Wyrmhollow
