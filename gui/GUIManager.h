#pragma once
#include "core/Singleton.h"
#include <OgreColourValue.h>
#include <OgreVector.h>

#include <string>

namespace Ogre {
class Camera;
class SceneNode;
struct FrameEvent;
} // namespace Ogre

namespace Wyrmhollow {

class FloatingTextCanvas;
class ImageCanvas;
class TextCanvas;
class TextElement;
struct FloatingTextElement;
struct ImageElement;

// The one place through which the game puts named texts and pictures on the
// screen. Elements live for the whole process; each init gives the canvases
// new atlases and canvases under the current scene manager. getSingleton's
// first call creates the text and picture canvases (drawn only after init).
class GUIManager : public Singleton<GUIManager>
{
    friend class Singleton<GUIManager>;

public:
    virtual ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    void init();
    void update(const Ogre::FrameEvent& evt);
    void hideAll();
    // The canvases draw into the game window's viewport 0 again, after the
    // window's viewport was replaced.
    void followWindowViewport();

    // The element under the name; a name in use keeps its element unchanged.
    TextElement* createTextElement(std::string name, int fontSize, const std::string& text,
                                   Ogre::Vector2 position, int alignment,
                                   const Ogre::ColourValue& colour, int maxWidth);
    // Throws std::runtime_error when the name is absent.
    TextElement* getTextElement(std::string name);
    void removeTextElement(std::string name);

    ImageElement* createImageElement(std::string name, std::string pictureName,
                                     Ogre::Vector2 position, bool visible);
    // Throws std::runtime_error when the name is absent.
    ImageElement* getImageElement(std::string name);
    // Deletes the picture under the name; an absent name: nothing happens.
    void removeImageElement(std::string name);

    // The node's floating text; a node that has one keeps it unchanged.
    FloatingTextElement* createFloatingTextElement(Ogre::SceneNode* node, Ogre::Vector3 offset,
                                                   Ogre::Vector2 screenOffset, std::string text,
                                                   bool visible, const Ogre::ColourValue& colour);
    // Throws std::runtime_error "Could not find element with given SceneNode".
    FloatingTextElement* getFloatingTextElement(Ogre::SceneNode* node);
    // Call before the node is destroyed; a node without a text: nothing happens.
    void removeFloatingTextElement(Ogre::SceneNode* node);

    // The camera the floating texts are projected through (the camera of the
    // window's first viewport, told by the camera component); null: none.
    void setActiveCamera(Ogre::Camera* camera) { activeCamera_ = camera; }
    Ogre::Camera* getActiveCamera() const { return activeCamera_; }

    TextCanvas* getTextCanvas() const { return textCanvas_; }
    FloatingTextCanvas* getFloatingTextCanvas() const { return floatingTextCanvas_; }
    ImageCanvas* getImageCanvas() const { return imageCanvas_; }

private:
    GUIManager();

    TextCanvas* textCanvas_;
    ImageCanvas* imageCanvas_;
    FloatingTextCanvas* floatingTextCanvas_;
    Ogre::Camera* activeCamera_ = nullptr;
};

} // namespace Wyrmhollow
