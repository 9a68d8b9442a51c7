/*
 * Keeps named screen texts and draws them each frame with a one-pixel shadow from a font atlas.
 * init builds the atlas and drops the cached glyph tables that point into the old one. update
 * clears the canvas and draws each visible element. It looks up the glyph table for the element's
 * size, redoes the layout when the element is dirty, then shifts the start for alignment.
 * layoutText measures the text and cuts it with "..." to its maximum width.
 */
#include "gui/TextCanvas.h"

#include "gui/DisplayText.h"

#include "core/Constants.h"
#include "gui/Atlas.h"
#include "gui/AtlasFontGlyphs.h"
#include "gui/Canvas.h"
#include "gui/FontDescription.h"
#include "gui/TextAlignment.h"
#include "gui/TextElement.h"

#include <OgreResourceGroupManager.h>

namespace Wyrmhollow {

namespace {
// Over the pictures and the floating texts (see FloatingTextCanvas).
const unsigned short TextPriority = Canvas::DefaultPriority + 2;
// Black at 70% opacity, drawn one pixel right of and below each glyph.
const Ogre::ColourValue ShadowColour(0.0f, 0.0f, 0.0f, 0.7f);
} // namespace

// Only the font file is stored; there is no atlas or canvas until init.
TextCanvas::TextCanvas(const std::string& fontFile) : fontFile_(fontFile) {}

std::vector<FontDescription> TextCanvas::guiFonts(const std::string& fontFile)
{
    FontDescription font;
    font.fontFile_ = fontFile;
    font.codePointRanges_.assign(GuiCodePointRanges.begin(), GuiCodePointRanges.end());
    // Shown in place of bytes that are not UTF-8.
    font.codePointRanges_.push_back({ReplacementCharacter, ReplacementCharacter});
    // Eleven sizes, 10 to 20 pixels inclusive.
    for (unsigned size = 10; size <= 20; ++size)
        font.pixelSizes_.push_back(size);
    font.lightHinting_ = 0;
    return {font};
}

void TextCanvas::init()
{
    glyphs_.clear(); // they point into the atlas that goes now
    // The text atlas holds no pictures, only the GUI font.
    replaceAtlas(new Atlas({}, guiFonts(fontFile_), Ogre::RGN_DEFAULT), TextPriority);
}

TextElement* TextCanvas::createElement(const std::string& name, int fontSize,
                                       const std::string& text, float x, float y, int alignment,
                                       const Ogre::ColourValue& colour, int maxWidth)
{
    TextElement* element = elements_.add(name);
    // A taken name returns the existing element unchanged.
    if (!element)
        return elements_.find(name);
    element->fontSize_ = fontSize;
    // The text is decoded from UTF-8 once here; later changes go through setText, which sets
    // dirty_.
    element->text_ = displayText(text);
    element->position_ = Ogre::Vector2(x, y);
    element->alignment_ = alignment;
    element->colour_ = colour;
    element->maxWidth_ = maxWidth;
    element->dirty_ = true;
    return element;
}

void TextCanvas::layoutText(TextElement& element) const
{
    layoutText(element, [this, &element](unsigned codePoint) {
        // Before init there is no atlas, so every advance is 0. The width is then 0 and nothing is
        // cut.
        return atlas_ ? atlas_->getGlyph(fontFile_, element.fontSize_, codePoint).advance_ : 0.0f;
    });
}

void TextCanvas::layoutText(TextElement& element, const std::function<float(unsigned)>& advance)
{
    int width = 0;
    element.displayText_.clear();
    // The room kept for "...", e.g. a '.' advance of 3.4 gives int(10.2) = 10.
    const int dots = static_cast<int>(advance('.') * 3.0f);
    bool cut = false, tooWide = false;
    const Ogre::UTFString& text = element.text_;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned c = text[i];
        // A space is measured as an 'o'. The width is truncated after each character, so advances
        // of 5.6 and 5.6 give 5 and then 10, not 11.
        width = static_cast<int>(float(width) + advance(c == ' ' ? unsigned('o') : c));
        // Only the first crossing counts: the text before the character that pushed width plus
        // dots past the limit, followed by "...".
        if (element.maxWidth_ >= 0 && width + dots > element.maxWidth_ && !cut) {
            element.displayText_ = text.substr(0, i);
            element.displayText_.append(Ogre::UTFString("..."));
            cut = true;
        }
        if (element.maxWidth_ >= 0 && width > element.maxWidth_)
            tooWide = true;
    }
    // A text whose full width fits is shown whole, even if a cut was recorded. For example, with
    // maxWidth 50, dots 10 and a full width of 45, the cut made past 40 is discarded.
    if (!tooWide)
        element.displayText_ = text;
    // width_ is the full text's width, also when the shown text was cut, and alignment uses it.
    element.width_ = width;
    element.dirty_ = false;
}

void TextCanvas::drawText(Canvas& canvas, const AtlasFontGlyphs& glyphs,
                          const Ogre::UTFString& text, float pen, int y, float spaceWidth,
                          const Ogre::ColourValue& colour)
{
    const Ogre::UTFString::code_point* codes = text.data();
    const size_t length = text.size();
    for (size_t i = 0; i < length; ++i) {
        const unsigned c = codes[i];
        // Spaces draw nothing and move the pen by the caller's width.
        if (c == ' ') {
            pen += spaceWidth;
            continue;
        }
        const AtlasGlyphEntry& glyph = glyphs.get(c);
        const int x = static_cast<int>(pen + glyph.bearingX_);
        const int top = static_cast<int>(float(y) - glyph.bearingY_);
        // The shadow is drawn first so the glyph covers it. The +1 is added before truncating to
        // pixels.
        canvas.drawGlyph(glyph, static_cast<int>(pen + glyph.bearingX_ + 1.0f),
                         static_cast<int>(float(y) - glyph.bearingY_ + 1.0f), glyph.width_,
                         glyph.height_, ShadowColour);
        canvas.drawGlyph(glyph, x, top, glyph.width_, glyph.height_, colour);
        // The pen stays a float, so fractional advances build up and are truncated only when each
        // glyph is placed.
        pen += glyph.advance_;
    }
}

const AtlasFontGlyphs& TextCanvas::glyphsOfSize(int fontSize)
{
    auto it = glyphs_.find(fontSize);
    // A table is built once per size and kept until init clears it. atlas_ is set here because
    // beginFrame only passes when init has made both the canvas and the atlas.
    if (it == glyphs_.end())
        it = glyphs_.emplace(fontSize, AtlasFontGlyphs(*atlas_, fontFile_, fontSize)).first;
    return it->second;
}

void TextCanvas::update()
{
    if (!beginFrame())
        return;
    for (auto& entry : elements_) {
        TextElement& element = *entry.second;
        if (!element.visible_)
            continue;
        const int x0 = static_cast<int>(element.position_.x);
        const int y = static_cast<int>(element.position_.y);
        const AtlasFontGlyphs& glyphs = glyphsOfSize(element.fontSize_);
        // While drawing, a space advances by the width of 'x'.
        const float spaceWidth = glyphs.get('x').advance_;
        // Only setText and setMaxWidth set dirty_. Writing fontSize_ directly keeps the old
        // measurement until the element is dirty again.
        if (element.dirty_)
            layoutText(element);
        int start = x0;
        // For example, x0 100 and width 41 start at 80 when centred (41 / 2 = 20) and at 59 when
        // right-aligned. Any other alignment value starts at x0.
        if (element.alignment_ == ALIGN_CENTER)
            start = x0 - element.width_ / 2;
        else if (element.alignment_ == ALIGN_RIGHT)
            start = x0 - element.width_;
        drawText(*canvas_, glyphs, element.displayText_, float(start), y, spaceWidth,
                 element.colour_);
    }
}

} // namespace Wyrmhollow
