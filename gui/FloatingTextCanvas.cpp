/*
 * Elements are owned through two maps keyed by scene node: an ordered map that sets the drawing
 * order and a hash map for look-ups. A per-frame draw list holds pointers into those elements.
 * init must run before update draws, because it replaces the atlas and builds one glyph set per
 * size step from it. update first projects each visible element in front of the camera, then draws
 * each listed text centred on its point if a frame begins and the camera has a viewport.
 */
#include "gui/FloatingTextCanvas.h"

#include "gui/Atlas.h"
#include "gui/Canvas.h"
#include "gui/FontDescription.h"
#include "gui/TextCanvas.h"

#include <OgreCamera.h>
#include <OgreCommon.h>
#include <OgreResourceGroupManager.h>
#include <OgrePlane.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

#include <algorithm>
#include <cmath>

namespace Wyrmhollow {

namespace {
// Over the pictures, under the named texts: a label over a zombie never
// covers the end screen's or the pause's words.
const unsigned short FloatingTextPriority = Canvas::DefaultPriority + 1;
} // namespace

FloatingTextCanvas::FloatingTextCanvas(const std::string& fontFile) : fontFile_(fontFile) {}

FloatingTextCanvas::~FloatingTextCanvas()
{
    // Both maps hold the same pointers, so freeing through one map only deletes each element once.
    for (auto& entry : elements_)
        delete entry.second;
}

void FloatingTextCanvas::init()
{
    glyphsOfStep_.clear(); // they point into the atlas that goes now
    // The new atlas holds no pictures, only the GUI fonts.
    replaceAtlas(new Atlas({}, TextCanvas::guiFonts(fontFile_), Ogre::RGN_DEFAULT),
                 FloatingTextPriority);
    // This builds eleven glyph sets, for steps 0 to 10, which are font sizes 10 to 20.
    for (int step = 0; step <= MaxSizeStep; ++step)
        glyphsOfStep_.emplace_back(*atlas_, fontFile_, fontSizeOfStep(step));
}

void FloatingTextCanvas::hideAll()
{
    for (auto& entry : elements_)
        entry.second->visible_ = false;
}

FloatingTextElement* FloatingTextCanvas::createElement(Ogre::SceneNode* node,
                                                       const Ogre::Vector3& offset,
                                                       const Ogre::Vector2& screenOffset,
                                                       const std::string& text, bool visible,
                                                       const Ogre::ColourValue& colour)
{
    // Inserting null first means a node that already has an element gets that element back, with
    // the new arguments ignored.
    auto inserted = byNode_.emplace(node, nullptr);
    if (!inserted.second)
        return inserted.first->second;
    auto* element = new FloatingTextElement();
    element->node_ = node;
    element->offset_ = offset;
    element->screenOffset_ = screenOffset;
    element->text_ = Ogre::UTFString(text);
    element->visible_ = visible;
    element->colour_ = colour;
    inserted.first->second = element;
    elements_.emplace(node, element);
    return element;
}

FloatingTextElement* FloatingTextCanvas::findElement(Ogre::SceneNode* node) const
{
    auto it = byNode_.find(node);
    return it == byNode_.end() ? nullptr : it->second;
}

void FloatingTextCanvas::removeElement(Ogre::SceneNode* node)
{
    auto it = byNode_.find(node);
    if (it == byNode_.end())
        return;
    FloatingTextElement* element = it->second;
    // The draw list holds raw pointers, so the element is taken out of it before it is freed.
    drawList_.erase(std::remove(drawList_.begin(), drawList_.end(), element), drawList_.end());
    byNode_.erase(it);
    elements_.erase(node);
    delete element;
}

int FloatingTextCanvas::sizeStep(float distance)
{
    // For example, distance 100 gives floor(11.11 - 2.78) = 8. Distance 0 gives 11, which is
    // clamped to 10. Distances from about 400 on give 0 or less, which is clamped to 0.
    const float step = std::floor(100.0f / 9.0f - distance / 36.0f);
    return static_cast<int>(std::min(float(MaxSizeStep), std::max(0.0f, step)));
}

void FloatingTextCanvas::update(Ogre::Camera* camera)
{
    // The list is cleared even without a camera, so no camera means nothing is drawn.
    drawList_.clear();
    if (camera) {
        const Ogre::Vector3 eye = camera->getDerivedPosition();
        // Ogre cameras look down their negative Z axis, so points in front of the camera lie on
        // the negative side of this plane.
        const Ogre::Plane plane(camera->getDerivedOrientation().zAxis(), eye);
        const Ogre::Matrix4 viewProjection = camera->getProjectionMatrix() * camera->getViewMatrix();
        for (auto& entry : elements_) {
            FloatingTextElement& element = *entry.second;
            if (!element.visible_)
                continue;
            const Ogre::Vector3 point = element.node_->_getDerivedPosition() + element.offset_;
            if (plane.getSide(point) != Ogre::Plane::NEGATIVE_SIDE)
                continue;
            // Ogre's Matrix4 * Vector3 divides by w, giving device coordinates from -1 to 1. These
            // are mapped to fractions from the top-left corner, so the centre (0, 0) becomes (0.5,
            // 0.5).
            const Ogre::Vector3 screen = viewProjection * point;
            element.projected_ = Ogre::Vector3(screen.x * 0.5f + 0.5f, 1.0f - (screen.y * 0.5f + 0.5f),
                                               float(sizeStep(eye.distance(point))));
            drawList_.push_back(&element);
        }
    }
    // The projections are stored even when nothing is drawn here.
    if (!beginFrame() || !camera || !camera->getViewport())
        return;
    Ogre::Viewport* viewport = camera->getViewport();
    for (const FloatingTextElement* drawn : drawList_) {
        const FloatingTextElement& element = *drawn;
        const int sx = static_cast<int>((element.projected_.x + element.screenOffset_.x) *
                                        float(viewport->getActualWidth()));
        const int sy = static_cast<int>((element.projected_.y + element.screenOffset_.y) *
                                        float(viewport->getActualHeight()));
        // This update wrote the step, from sizeStep: 0 to MaxSizeStep.
        const AtlasFontGlyphs& glyphs = glyphsOfStep_[static_cast<size_t>(element.projected_.z)];
        // The advance of 'x' is used as the width of every character. A 6-character text with
        // advance 8 starts 24 pixels left of the point.
        const float s = glyphs.get('x').advance_;
        const float pen = float(sx) - float(element.text_.size()) * s * 0.5f;
        TextCanvas::drawText(*canvas_, glyphs, element.text_, pen, sy, s, element.colour_);
    }
}

} // namespace Wyrmhollow
