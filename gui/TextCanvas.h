#pragma once
#include "gui/AtlasFontGlyphs.h"
#include "gui/ElementMap.h"
#include "gui/GuiCanvas.h"
#include "gui/TextElement.h"

#include <OgreUTFString.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Ogre {
class ColourValue;
}

namespace Wyrmhollow {

class Atlas;
class Canvas;
struct FontDescription;

// The named screen texts of the GUI, drawn with shadows from a font atlas.
class TextCanvas : public GuiCanvas
{
public:
    explicit TextCanvas(const std::string& fontFile);
    ~TextCanvas() override = default;

    // A new atlas of the font at 10 to 20 pixels and a new canvas.
    void init();
    void update();
    void hideAll() { elements_.hideAll(); }

    // The element under the name; a used name keeps its element unchanged.
    TextElement* createElement(const std::string& name, int fontSize, const std::string& text,
                               float x, float y, int alignment, const Ogre::ColourValue& colour,
                               int maxWidth);
    TextElement* findElement(const std::string& name) const { return elements_.find(name); }
    // How many elements the canvas holds.
    std::size_t size() const { return elements_.size(); }
    void removeElement(const std::string& name) { elements_.remove(name); }

    // Measures an element's text and cuts it to its maximum width with "...".
    void layoutText(TextElement& element) const;
    static void layoutText(TextElement& element, const std::function<float(unsigned)>& advance);
    // Draws a text from the pen position on its baseline y: a space moves the
    // pen by spaceWidth, every other character draws its shadow and itself.
    static void drawText(Canvas& canvas, const AtlasFontGlyphs& glyphs,
                         const Ogre::UTFString& text, float pen, int y, float spaceWidth,
                         const Ogre::ColourValue& colour);
    // The atlas font description of the GUI texts.
    static std::vector<FontDescription> guiFonts(const std::string& fontFile);

private:
    // The glyphs of the atlas at that size, looked up at its first use.
    const AtlasFontGlyphs& glyphsOfSize(int fontSize);

    std::string fontFile_;
    ElementMap<TextElement> elements_;
    std::map<int, AtlasFontGlyphs> glyphs_;
};

} // namespace Wyrmhollow
