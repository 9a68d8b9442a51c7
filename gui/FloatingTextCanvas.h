#pragma once
#include "gui/AtlasFontGlyphs.h"
#include "gui/FloatingTextElement.h"
#include "gui/GuiCanvas.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace Ogre {
class Camera;
class SceneNode;
} // namespace Ogre

namespace Wyrmhollow {

// The texts that float over scene nodes, one per node, projected through the
// active camera every frame and drawn centred over their node (with a drop
// shadow) while the node lies in front of the camera. A node's text must be
// removed before the node is destroyed.
class FloatingTextCanvas : public GuiCanvas
{
public:
    explicit FloatingTextCanvas(const std::string& fontFile);
    ~FloatingTextCanvas() override;

    // A new atlas of the font at 10 to 20 pixels and a new canvas.
    void init();
    // Projects through the camera (nothing without one) and draws.
    void update(Ogre::Camera* camera);
    void hideAll();

    // The node's element; an element the node has already stays unchanged.
    FloatingTextElement* createElement(Ogre::SceneNode* node, const Ogre::Vector3& offset,
                                       const Ogre::Vector2& screenOffset, const std::string& text,
                                       bool visible, const Ogre::ColourValue& colour);
    FloatingTextElement* findElement(Ogre::SceneNode* node) const;
    void removeElement(Ogre::SceneNode* node);
    size_t size() const { return elements_.size(); }

    // The size step of a point at this distance from the camera, and the
    // pixel size it is drawn at (10 to 20).
    static int sizeStep(float distance);
    static const int MaxSizeStep = 10;
    static int fontSizeOfStep(int step) { return 10 + step; }
    // What the last update drew, in order (an element removed since is
    // gone from the list too).
    const std::vector<const FloatingTextElement*>& getDrawList() const { return drawList_; }

private:
    std::string fontFile_;
    // The elements in the order they are drawn, and the same by node for
    // the look-ups of every frame.
    std::map<Ogre::SceneNode*, FloatingTextElement*> elements_;
    std::unordered_map<Ogre::SceneNode*, FloatingTextElement*> byNode_;
    std::vector<const FloatingTextElement*> drawList_;
    std::vector<AtlasFontGlyphs> glyphsOfStep_; // of the atlas, by size step
};

} // namespace Wyrmhollow
