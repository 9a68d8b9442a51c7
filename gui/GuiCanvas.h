#pragma once

namespace Wyrmhollow {

class Atlas;
class Canvas;

// What the GUI's canvases share: an atlas and a canvas, both owned and
// replaced by every init, and the flag that hides the whole canvas.
class GuiCanvas
{
public:
    virtual ~GuiCanvas();
    GuiCanvas(const GuiCanvas&) = delete;
    GuiCanvas& operator=(const GuiCanvas&) = delete;

    Atlas* getAtlas() const { return atlas_; }
    Canvas* getCanvas() const { return canvas_; }
    // Moves the canvas (when there is one) to viewport 0 of the game window.
    void followWindowViewport();

    bool visible_ = true;

protected:
    GuiCanvas() = default;
    // Drops the previous atlas and canvas and draws from the new atlas
    // through a new canvas on the game window (see Canvas::createOnMainWindow).
    void replaceAtlas(Atlas* atlas, unsigned short priority);
    // Clears the canvas for a new frame; false when nothing is to be drawn.
    bool beginFrame();

    Atlas* atlas_ = nullptr;
    Canvas* canvas_ = nullptr;

private:
    void release();
};

} // namespace Wyrmhollow
