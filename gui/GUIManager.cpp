/*
 * Owns three canvases built with the same font file and passes the lifecycle calls to each: init,
 * per-frame update, viewport following and hide-all. Text and image elements are reached by name
 * and floating texts by scene node. The get methods throw std::runtime_error when nothing matches,
 * while create and remove go straight to the canvas.
 */
#include "gui/GUIManager.h"

#include "gui/FloatingTextCanvas.h"
#include "gui/ImageCanvas.h"
#include "gui/ImageElement.h"
#include "gui/TextCanvas.h"
#include "gui/TextElement.h"

#include <stdexcept>

namespace Wyrmhollow {

namespace {
const char* const GuiFontFile = "LucidaSans.ttf";
} // namespace

GUIManager::GUIManager()
    : textCanvas_(new TextCanvas(GuiFontFile))
    , imageCanvas_(new ImageCanvas())
    , floatingTextCanvas_(new FloatingTextCanvas(GuiFontFile))
{
}

GUIManager::~GUIManager()
{
    delete textCanvas_;
    delete imageCanvas_;
    delete floatingTextCanvas_;
}

void GUIManager::init()
{
    imageCanvas_->init();
    textCanvas_->init();
    floatingTextCanvas_->init();
}

void GUIManager::update(const Ogre::FrameEvent&)
{
    imageCanvas_->update();
    textCanvas_->update();
    // activeCamera_ may be null, and the floating canvas then draws nothing.
    floatingTextCanvas_->update(activeCamera_);
}

void GUIManager::followWindowViewport()
{
    imageCanvas_->followWindowViewport();
    textCanvas_->followWindowViewport();
    floatingTextCanvas_->followWindowViewport();
}

void GUIManager::hideAll()
{
    textCanvas_->hideAll();
    imageCanvas_->hideAll();
    floatingTextCanvas_->hideAll();
}

TextElement* GUIManager::createTextElement(std::string name, int fontSize, const std::string& text,
                                           Ogre::Vector2 position, int alignment,
                                           const Ogre::ColourValue& colour, int maxWidth)
{
    return textCanvas_->createElement(name, fontSize, text, position.x, position.y, alignment,
                                      colour, maxWidth);
}

TextElement* GUIManager::getTextElement(std::string name)
{
    // A missing name is reported by throwing rather than by returning null.
    if (TextElement* element = textCanvas_->findElement(name))
        return element;
    throw std::runtime_error("Could not find text element with given name: " + name);
}

void GUIManager::removeTextElement(std::string name)
{
    textCanvas_->removeElement(name);
}

void GUIManager::removeImageElement(std::string name)
{
    imageCanvas_->removeElement(name);
}

ImageElement* GUIManager::createImageElement(std::string name, std::string pictureName,
                                             Ogre::Vector2 position, bool visible)
{
    return imageCanvas_->createElement(name, pictureName, position.x, position.y, visible);
}

ImageElement* GUIManager::getImageElement(std::string name)
{
    if (ImageElement* element = imageCanvas_->findElement(name))
        return element;
    throw std::runtime_error("Could not find image element with given name: " + name);
}

FloatingTextElement* GUIManager::createFloatingTextElement(Ogre::SceneNode* node,
                                                           Ogre::Vector3 offset,
                                                           Ogre::Vector2 screenOffset,
                                                           std::string text, bool visible,
                                                           const Ogre::ColourValue& colour)
{
    // When the node already has a text, that element comes back unchanged.
    return floatingTextCanvas_->createElement(node, offset, screenOffset, text, visible, colour);
}

FloatingTextElement* GUIManager::getFloatingTextElement(Ogre::SceneNode* node)
{
    if (FloatingTextElement* element = floatingTextCanvas_->findElement(node))
        return element;
    // The exception names no node because a pointer has no readable name.
    throw std::runtime_error("Could not find element with given SceneNode");
}

void GUIManager::removeFloatingTextElement(Ogre::SceneNode* node)
{
    floatingTextCanvas_->removeElement(node);
}

} // namespace Wyrmhollow
