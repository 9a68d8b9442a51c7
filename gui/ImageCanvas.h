#pragma once
#include <map>
#include <string>

namespace Wyrmhollow {

class Atlas;
class Canvas;
struct ImageElement;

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
    void hideAll();

    // The element under the name; a used name keeps its element unchanged.
    ImageElement* createElement(const std::string& name, const std::string& pictureName, float x,
                                float y, bool visible);
    ImageElement* findElement(const std::string& name) const; // null when absent

    Atlas* getAtlas() const { return atlas_; }
    Canvas* getCanvas() const { return canvas_; }

    bool visible_ = true;

private:
    Atlas* atlas_ = nullptr;
    Canvas* canvas_ = nullptr;
    std::map<std::string, ImageElement*> elements_;
};

} // namespace Wyrmhollow
