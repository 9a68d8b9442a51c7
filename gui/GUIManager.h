#pragma once
#include "core/Singleton.h"
#include <OgreColourValue.h>
#include <OgreVector.h>

#include <string>

namespace Ogre {
struct FrameEvent;
}

namespace Wyrmhollow {

class ImageCanvas;
class TextCanvas;
class TextElement;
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

    TextCanvas* getTextCanvas() const { return textCanvas_; }
    ImageCanvas* getImageCanvas() const { return imageCanvas_; }

private:
    GUIManager();

    TextCanvas* textCanvas_;
    ImageCanvas* imageCanvas_;
};

} // namespace Wyrmhollow
