#pragma once
#include "gui/ElementMap.h"
#include "gui/ImageElement.h"

#include <string>

namespace Wyrmhollow {

class Atlas;
class Canvas;

// The named screen pictures of the GUI, drawn from an atlas of every
// "*_GUI.png" of the main resource group.
class ImageCanvas
{
public:
    ImageCanvas() = default;
    virtual ~ImageCanvas();
    ImageCanvas(const ImageCanvas&) = delete;
    ImageCanvas& operator=(const ImageCanvas&) = delete;

    // A new atlas of the pictures and a new canvas.
    void init();
    void update();
    void hideAll() { elements_.hideAll(); }

    // The element under the name; a used name keeps its element unchanged.
    ImageElement* createElement(const std::string& name, const std::string& pictureName, float x,
                                float y, bool visible);
    ImageElement* findElement(const std::string& name) const { return elements_.find(name); }

    Atlas* getAtlas() const { return atlas_; }
    Canvas* getCanvas() const { return canvas_; }

    bool visible_ = true;

private:
    Atlas* atlas_ = nullptr;
    Canvas* canvas_ = nullptr;
    ElementMap<ImageElement> elements_;
};

} // namespace Wyrmhollow
