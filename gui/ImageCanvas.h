#pragma once
#include "gui/ElementMap.h"
#include "gui/GuiCanvas.h"
#include "gui/ImageElement.h"

#include <string>

namespace Wyrmhollow {


// The named screen pictures of the GUI, drawn from an atlas of every
// "*_GUI.png" of the main resource group.
class ImageCanvas : public GuiCanvas
{
public:
    ImageCanvas() = default;
    ~ImageCanvas() override = default;

    // A new atlas of the pictures and a new canvas.
    void init();
    void update();
    void hideAll() { elements_.hideAll(); }

    // The element under the name; a used name keeps its element unchanged.
    ImageElement* createElement(const std::string& name, const std::string& pictureName, float x,
                                float y, bool visible);
    ImageElement* findElement(const std::string& name) const { return elements_.find(name); }
    // Deletes the element under the name; an absent name: nothing happens.
    void removeElement(const std::string& name) { elements_.remove(name); }
    // How many elements the canvas holds.
    std::size_t size() const { return elements_.size(); }

private:
    ElementMap<ImageElement> elements_;
};

} // namespace Wyrmhollow
