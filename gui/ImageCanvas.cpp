/*
 * Keeps named screen pictures and draws them each frame from an atlas of the "*_GUI.png" files
 * found in one resource group. init builds the atlas and its canvas. createElement registers a
 * picture. update draws the visible ones, measuring each picture's size from the atlas the first
 * time it is drawn.
 */
#include "gui/ImageCanvas.h"

#include "gui/Atlas.h"
#include "gui/Canvas.h"
#include "gui/CanvasFill.h"
#include "gui/FontDescription.h"
#include "gui/ImageElement.h"

#include <OgreResourceGroupManager.h>

namespace Wyrmhollow {

namespace {
// The resource group that init searches for pictures and that the atlas loads them from.
const char* const PictureGroup = "Kestrun";
}

void ImageCanvas::init()
{
    Ogre::StringVectorPtr names =
        Ogre::ResourceGroupManager::getSingleton().findResourceNames(PictureGroup, "*_GUI.png");
    replaceAtlas(new Atlas(*names, {}, PictureGroup), Canvas::DefaultPriority);
}

ImageElement* ImageCanvas::createElement(const std::string& name, const std::string& pictureName,
                                         float x, float y, bool visible)
{
    ImageElement* element = elements_.add(name);
    // A null result means the name is already taken; the existing element is returned with its
    // settings untouched.
    if (!element)
        return elements_.find(name);
    element->pictureName_ = pictureName;
    element->position_ = Ogre::Vector2(x, y);
    // A zero size marks the picture as not yet measured; update fills it in from the atlas.
    element->size_ = Ogre::Vector2::ZERO;
    element->visible_ = visible;
    return element;
}

void ImageCanvas::update()
{
    if (!beginFrame())
        return;
    for (auto& entry : elements_) {
        ImageElement& element = *entry.second;
        // Elements are measured whether or not they are visible; a picture whose atlas entry is 0
        // by 0 is looked up again every frame.
        if (element.size_ == Ogre::Vector2::ZERO) {
            const AtlasImageEntry& picture = atlas_->getImage(element.pictureName_);
            element.size_ = Ogre::Vector2(float(picture.width_), float(picture.height_));
        }
        // Position and size are truncated to whole pixels, e.g. x 10.7 is drawn at 10.
        if (element.visible_)
            canvas_->drawRectangle(static_cast<int>(element.position_.x),
                                   static_cast<int>(element.position_.y),
                                   static_cast<int>(element.size_.x),
                                   static_cast<int>(element.size_.y),
                                   CanvasFill{element.pictureName_, Ogre::ColourValue::White});
    }
}

} // namespace Wyrmhollow
