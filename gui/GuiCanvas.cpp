/*
 * Holds the atlas and canvas a GUI canvas draws with: replaceAtlas releases the old pair before
 * installing the new one, the destructor releases them too, and beginFrame clears the canvas at
 * the start of each frame.
 */
#include "gui/GuiCanvas.h"

#include "gui/Atlas.h"
#include "gui/Canvas.h"

namespace Wyrmhollow {

GuiCanvas::~GuiCanvas()
{
    release();
}

void GuiCanvas::release()
{
    Canvas::destroyWithNode(canvas_);
    canvas_ = nullptr;
    delete atlas_;
    atlas_ = nullptr;
}

void GuiCanvas::replaceAtlas(Atlas* atlas, unsigned short priority)
{
    release();
    atlas_ = atlas;
    // The canvas is created after atlas_ is set, because it is built on that atlas.
    canvas_ = Canvas::createOnMainWindow(atlas_, priority);
}

void GuiCanvas::followWindowViewport()
{
    if (canvas_)
        canvas_->attachTo(Canvas::mainWindowViewport());
}

bool GuiCanvas::beginFrame()
{
    if (!canvas_)
        return false;
    canvas_->clear();
    return visible_;
}

} // namespace Wyrmhollow
