#include "gui/TextElement.h"

namespace Wyrmhollow {

void TextElement::setText(const Ogre::UTFString& text)
{
    text_ = text;
    dirty_ = true;
}

void TextElement::setMaxWidth(int maxWidth)
{
    maxWidth_ = maxWidth;
    dirty_ = true;
}

} // namespace Wyrmhollow
