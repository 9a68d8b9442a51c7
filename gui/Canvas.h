#pragma once
#include "gui/CanvasQuad.h"

#include <OgreMovableObject.h>
#include <OgreRenderTargetListener.h>
#include <OgreRenderable.h>
#include <OgreViewport.h>

#include <vector>

namespace Wyrmhollow {

class Atlas;
struct AtlasGlyphEntry;
struct CanvasFill;

// Batch renderer of 2D quads for one viewport: its owner clears it and draws
// atlas pictures and glyphs in viewport pixels every frame; the canvas clips
// them to the viewport and draws them over the scene in one indexed triangle
// list of render queue group 100 (plus an offset), only into its own viewport.
class Canvas : public Ogre::Renderable,
               public Ogre::MovableObject,
               public Ogre::RenderTargetListener,
               public Ogre::Viewport::Listener
{
public:
    // A quad in viewport pixels with its texture rectangle.
    struct PixelQuad
    {
        int left_, top_, right_, bottom_;
        float texLeft_, texTop_, texRight_, texBottom_;
    };

    // Within group 100, the canvases draw after every other renderable of
    // the group, in ascending priority.
    static const unsigned short DefaultPriority = 200;

    Canvas(Atlas* atlas, Ogre::Viewport* viewport, int queueOffset);
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // A GUI canvas: on viewport 0 of the automatically created window, queue
    // offset 0, attached to a new child of the root node of the scene manager
    // "SceneManager".
    static Canvas* createOnMainWindow(Atlas* atlas, unsigned short priority);
    // Viewport 0 of the automatically created window, or null.
    static Ogre::Viewport* mainWindowViewport();
    // Destroys a canvas and the scene node it hangs on, if that still exists.
    static void destroyWithNode(Canvas* canvas);

    // Draws into another viewport from now on (a window whose viewport was
    // replaced keeps its GUI).
    void attachTo(Ogre::Viewport* viewport);

    void clear();
    void drawRectangle(int x, int y, int w, int h, const CanvasFill& fill);
    void drawGlyph(const AtlasGlyphEntry& glyph, int x, int y, int w, int h,
                   const Ogre::ColourValue& colour);
    void drawQuad(int left, int top, int right, int bottom, float texLeft, float texTop,
                  float texRight, float texBottom, const Ogre::ColourValue& colour);

    // Cuts a quad to the clip rectangle (inclusive of its edges), moving the
    // texture edges in proportion. False when nothing of the quad is left.
    static bool clipQuad(PixelQuad& quad, int clipLeft, int clipTop, int clipRight, int clipBottom);

    void setVisible(bool visible);
    void setRenderPriority(unsigned short priority) { priority_ = priority; }
    const std::vector<CanvasQuad>& getQuads() const { return quads_; }
    int getQuadCapacity() const { return capacity_; }
    Ogre::Viewport* getViewport() const { return viewport_; }
    bool isDrawing() const { return drawing_; }
    const Ogre::IndexData* getIndexData() const { return indexData_; }
    const Ogre::VertexData* getVertexData() const { return vertexData_; }

    // Ogre::Renderable
    const Ogre::MaterialPtr& getMaterial() const override { return material_; }
    void getRenderOperation(Ogre::RenderOperation& op) override;
    void getWorldTransforms(Ogre::Matrix4* xform) const override;
    Ogre::Real getSquaredViewDepth(const Ogre::Camera* camera) const override;
    const Ogre::LightList& getLights() const override;

    // Ogre::MovableObject
    const Ogre::String& getMovableType() const override;
    const Ogre::AxisAlignedBox& getBoundingBox() const override;
    Ogre::Real getBoundingRadius() const override { return 2.0f; }
    void _updateRenderQueue(Ogre::RenderQueue* queue) override;
    bool isVisible() const override;
    void visitRenderables(Ogre::Renderable::Visitor*, bool) override {}

    // Ogre::RenderTargetListener
    void preViewportUpdate(const Ogre::RenderTargetViewportEvent& evt) override;
    void postViewportUpdate(const Ogre::RenderTargetViewportEvent& evt) override;

    // Ogre::Viewport::Listener: the viewport is going away, so is the binding.
    void viewportDestroyed(Ogre::Viewport* viewport) override;

private:
    void releaseBuffers();
    void createBuffers();
    void fillVertices();
    // The render system's texel offsets, read at construction and at every
    // clear (a frame's drawing starts with one).
    void readTexelOffsets();

    Atlas* atlas_;
    std::vector<CanvasQuad> quads_;
    Ogre::HardwareVertexBufferSharedPtr vertexBuffer_;
    Ogre::VertexData* vertexData_ = nullptr;
    Ogre::IndexData* indexData_ = nullptr;
    int capacity_ = 100;
    Ogre::MaterialPtr material_;
    Ogre::Viewport* viewport_;
    Ogre::RenderTarget* target_;
    int clipLeft_ = 0, clipTop_ = 0, clipRight_ = 0, clipBottom_ = 0;
    float texelOffsetX_ = 0.0f, texelOffsetY_ = 0.0f;
    bool buffersDirty_ = false;
    bool drawing_ = false; // set only while the canvas's own viewport renders
    unsigned short priority_ = DefaultPriority;
};

} // namespace Wyrmhollow
