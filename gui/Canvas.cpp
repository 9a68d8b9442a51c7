/*
 * Collects 2D quads given in viewport pixels between one clear and the next, cutting each to the
 * viewport and turning it into clip-space corners. Drawing calls only append to quads_ and mark
 * the buffers dirty. _updateRenderQueue grows the capacity, rebuilds any released buffers and
 * rewrites the vertices; getRenderOperation then reports 4 vertices and 6 indices per quad.
 * Listeners on the viewport and its target set drawing_, which isVisible checks, only while that
 * viewport renders.
 */
#include "gui/Canvas.h"

#include "core/Exceptions.h"
#include "gui/Atlas.h"
#include "gui/AtlasGlyphEntry.h"
#include "gui/CanvasFill.h"

#include <OgreHardwareBufferManager.h>
#include <OgreMaterialManager.h>
#include <OgreNode.h>
#include <OgreRenderQueue.h>
#include <OgreRenderSystem.h>
#include <OgreRenderTarget.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cstring>
#include <type_traits>

namespace Wyrmhollow {

namespace {

// One vertex: float3 position, packed colour, float2 texture coordinates.
const size_t VertexSize = 3 * sizeof(float) + sizeof(Ogre::uint32) + 2 * sizeof(float);

bool outside(int x, int y, int w, int h, int clipLeft, int clipTop, int clipRight,
             int clipBottom)
{
    return x > clipRight || x + w < clipLeft || y > clipBottom || y + h < clipTop;
}

} // namespace

// viewport_ and target_ start null, so attachTo sees a change, registers both listeners and sets
// the clip rectangle. Positions are written in clip space, so identity view and projection keep
// the camera from moving them. If the material manager has no material of the atlas's name,
// material_ stays null.
Canvas::Canvas(Atlas* atlas, Ogre::Viewport* viewport, int queueOffset)
    : atlas_(atlas), viewport_(nullptr), target_(nullptr)
{
    attachTo(viewport);
    material_ = Ogre::MaterialManager::getSingleton().getByName(atlas_->getMaterialName(),
                                                                 Ogre::RGN_DEFAULT);
    if (material_)
        material_->load();
    setUseIdentityProjection(true);
    setUseIdentityView(true);
    setRenderQueueGroup(static_cast<Ogre::uint8>(Ogre::RENDER_QUEUE_OVERLAY + queueOffset));
    setCastShadows(false);
    readTexelOffsets();
    createBuffers();
}

Canvas::~Canvas()
{
    releaseBuffers();
    // A viewport removed at a restart has told us already; then neither the
    // viewport nor (possibly) its render target may be touched any more.
    attachTo(nullptr);
}

// Null when there is no automatically created window or when it has no viewports.
Ogre::Viewport* Canvas::mainWindowViewport()
{
    Ogre::RenderWindow* window = Ogre::Root::getSingleton().getAutoCreatedWindow();
    return window && window->getNumViewports() > 0 ? window->getViewport(0) : nullptr;
}

Canvas* Canvas::createOnMainWindow(Atlas* atlas, unsigned short priority)
{
    Ogre::Root& root = Ogre::Root::getSingleton();
    Ogre::Viewport* viewport = mainWindowViewport();
    if (!viewport)
        throwOgreException(Ogre::Exception::ERR_INVALIDPARAMS,
                           "The GUI needs viewport 0 of the game window.", "Canvas");
    Ogre::SceneManager* sceneManager = root.getSceneManager("SceneManager");
    // The caller owns the returned canvas and ends it with destroyWithNode.
    auto* canvas = new Canvas(atlas, viewport, 0);
    canvas->setRenderPriority(priority);
    sceneManager->getRootSceneNode()->createChildSceneNode()->attachObject(canvas);
    return canvas;
}

void Canvas::destroyWithNode(Canvas* canvas)
{
    if (!canvas)
        return;
    // A node destroyed with its scene manager has detached the canvas already.
    Ogre::SceneNode* node = canvas->getParentSceneNode();
    // The node is read before the delete because the canvas cannot be touched afterwards.
    delete canvas;
    if (node)
        node->getCreator()->destroySceneNode(node);
}

void Canvas::attachTo(Ogre::Viewport* viewport)
{
    if (viewport == viewport_)
        return;
    if (viewport_) {
        viewport_->removeListener(this);
        target_->removeListener(this);
    }
    viewport_ = viewport;
    target_ = viewport ? viewport->getTarget() : nullptr;
    // Cleared so nothing draws until the new viewport's preViewportUpdate sets it again.
    drawing_ = false;
    if (!viewport_)
        return;
    target_->addListener(this);
    viewport_->addListener(this);
    // The clip rectangle becomes the whole viewport, for example (0,0)-(1280,720) for a 1280x720
    // viewport. It is left as it was when the canvas detaches.
    clipLeft_ = clipTop_ = 0;
    clipRight_ = viewport_->getActualWidth();
    clipBottom_ = viewport_->getActualHeight();
}

void Canvas::viewportDestroyed(Ogre::Viewport* viewport)
{
    // Events for other viewports are ignored. Only the target's listener is removed;
    // removeListener is not called on the viewport being destroyed.
    if (viewport != viewport_)
        return;
    // The target outlives the viewports it deletes, and is not walking its
    // listeners at this moment.
    target_->removeListener(this);
    viewport_ = nullptr;
    target_ = nullptr;
    drawing_ = false;
}

void Canvas::clear()
{
    // Emptying quads_ empties the next frame's batch. The buffers keep their capacity and are
    // rewritten at the next queue update.
    readTexelOffsets();
    quads_.clear();
    buffersDirty_ = true;
}

void Canvas::drawRectangle(int x, int y, int w, int h, const CanvasFill& fill)
{
    // Rectangles lying wholly beyond the clip rectangle, and unknown pictures, add nothing.
    if (outside(x, y, w, h, clipLeft_, clipTop_, clipRight_, clipBottom_))
        return;
    const AtlasImageEntry& picture = atlas_->getImage(fill.pictureName_);
    if (picture.missing_)
        return;
    // Only the picture named VertexColor stretches to any size. Any other picture draws only when
    // the rectangle matches its pixel size exactly; otherwise nothing is added.
    if (fill.pictureName_ == "VertexColor" || (w == picture.width_ && h == picture.height_))
        drawQuad(x, y, x + w, y + h, picture.left_, picture.top_, picture.right_, picture.bottom_,
                 fill.colour_);
}

void Canvas::drawGlyph(const AtlasGlyphEntry& glyph, int x, int y, int w, int h,
                       const Ogre::ColourValue& colour)
{
    if (glyph.missing_ || outside(x, y, w, h, clipLeft_, clipTop_, clipRight_, clipBottom_))
        return;
    // The glyph's texture rectangle is stretched onto the w x h that the caller passes.
    drawQuad(x, y, x + w, y + h, glyph.left_, glyph.top_, glyph.right_, glyph.bottom_, colour);
}

bool Canvas::clipQuad(PixelQuad& q, int clipLeft, int clipTop, int clipRight, int clipBottom)
{
    // An empty quad has nothing to draw (and would divide by zero below).
    if (q.right_ <= q.left_ || q.bottom_ <= q.top_)
        return false;
    // Take a quad from x -10 to 30 with texture 0 to 1, clipped to 0..20. Here t = 10/40 = 0.25
    // moves texLeft to 0.25. Then r = (20-30)/30 = -1/3 moves texRight to 1 - 0.75/3 = 0.75, where
    // pixel 20 lay in the original quad.
    if (q.left_ <= clipLeft) {
        const float t = float(clipLeft - q.left_) / float(q.right_ - q.left_);
        q.texLeft_ += t * (q.texRight_ - q.texLeft_);
        q.left_ = clipLeft;
    }
    if (q.top_ <= clipTop) {
        const float t = float(clipTop - q.top_) / float(q.bottom_ - q.top_);
        q.texTop_ += t * (q.texBottom_ - q.texTop_);
        q.top_ = clipTop;
    }
    // Checked again because clipping the left or top can leave a zero width or height, which the
    // right and bottom steps divide by.
    if (q.right_ <= q.left_ || q.bottom_ <= q.top_)
        return false;
    if (q.right_ >= clipRight) {
        const float r = float(clipRight - q.right_) / float(q.right_ - q.left_);
        q.texRight_ += r * (q.texRight_ - q.texLeft_);
        q.right_ = clipRight;
    }
    if (q.bottom_ >= clipBottom) {
        const float r = float(clipBottom - q.bottom_) / float(q.bottom_ - q.top_);
        q.texBottom_ += r * (q.texBottom_ - q.texTop_);
        q.bottom_ = clipBottom;
    }
    return q.right_ > q.left_ && q.bottom_ > q.top_;
}

void Canvas::drawQuad(int left, int top, int right, int bottom, float texLeft, float texTop,
                      float texRight, float texBottom, const Ogre::ColourValue& colour)
{
    if (!viewport_)
        return;
    PixelQuad q{left, top, right, bottom, texLeft, texTop, texRight, texBottom};
    if (!clipQuad(q, clipLeft_, clipTop_, clipRight_, clipBottom_))
        return;

    const float offsetX = texelOffsetX_, offsetY = texelOffsetY_;
    const float width = float(viewport_->getActualWidth());
    const float height = float(viewport_->getActualHeight());
    // Pixels map to clip space. For an 800-wide viewport with no texel offset, x 200 becomes
    // 200/800*2-1 = -0.5. y is flipped, so pixel row 0 lands at +1.
    const float x0 = (float(q.left_) + offsetX) / width * 2.0f - 1.0f;
    const float x1 = (float(q.right_) + offsetX) / width * 2.0f - 1.0f;
    const float y0 = 1.0f - (float(q.top_) + offsetY) / height * 2.0f;
    const float y1 = 1.0f - (float(q.bottom_) + offsetY) / height * 2.0f;

    const Ogre::ColourValue vertexColour = colour;
    CanvasQuad quad;
    // Corners are stored as 0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right; fillVertices
    // reorders them.
    quad.positions_[0] = Ogre::Vector2(x0, y0);
    quad.positions_[1] = Ogre::Vector2(x0, y1);
    quad.positions_[2] = Ogre::Vector2(x1, y1);
    quad.positions_[3] = Ogre::Vector2(x1, y0);
    quad.textureCoordinates_[0] = Ogre::Vector2(q.texLeft_, q.texTop_);
    quad.textureCoordinates_[1] = Ogre::Vector2(q.texLeft_, q.texBottom_);
    quad.textureCoordinates_[2] = Ogre::Vector2(q.texRight_, q.texBottom_);
    quad.textureCoordinates_[3] = Ogre::Vector2(q.texRight_, q.texTop_);
    for (Ogre::ColourValue& c : quad.colours_)
        c = vertexColour;
    quads_.push_back(quad);
    buffersDirty_ = true;
}

void Canvas::readTexelOffsets()
{
    // The offsets stay zero when there is no Root or no render system yet.
    texelOffsetX_ = texelOffsetY_ = 0.0f;
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    if (Ogre::RenderSystem* rs = root ? root->getRenderSystem() : nullptr) {
        texelOffsetX_ = rs->getHorizontalTexelOffset();
        texelOffsetY_ = rs->getVerticalTexelOffset();
    }
}

void Canvas::releaseBuffers()
{
    delete vertexData_;
    vertexData_ = nullptr;
    delete indexData_;
    indexData_ = nullptr;
    vertexBuffer_.reset();
}

void Canvas::createBuffers()
{
    auto& buffers = Ogre::HardwareBufferManager::getSingleton();
    if (!vertexData_) {
        vertexData_ = new Ogre::VertexData();
        vertexData_->vertexStart = 0;
        vertexData_->vertexCount = 0;
        Ogre::VertexDeclaration* decl = vertexData_->vertexDeclaration;
        size_t offset = 0;
        // Position takes 12 bytes at offset 0, the packed colour 4 bytes at 12, and the texture
        // coordinates 8 bytes at 16. That makes 24 bytes in all, matching VertexSize and the
        // offsets fillVertices copies to.
        offset += decl->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_POSITION).getSize();
        offset += decl->addElement(0, offset, Ogre::VET_UBYTE4_NORM, Ogre::VES_DIFFUSE).getSize();
        decl->addElement(0, offset, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
        // There are four vertices per quad of capacity, and each fillVertices replaces their
        // contents.
        vertexBuffer_ = buffers.createVertexBuffer(
            VertexSize, 4 * size_t(capacity_),
            Ogre::HardwareBuffer::HBU_DYNAMIC_WRITE_ONLY_DISCARDABLE, false);
        vertexData_->vertexBufferBinding->setBinding(0, vertexBuffer_);
    }
    if (!indexData_) {
        // 16-bit indices reach 65536 vertices (16384 quads); a larger
        // capacity switches to 32-bit indices instead of wrapping around.
        const size_t vertices = 4 * size_t(capacity_);
        const bool small = vertices <= 65536;
        indexData_ = new Ogre::IndexData();
        indexData_->indexStart = 0;
        indexData_->indexCount = 0;
        indexData_->indexBuffer = buffers.createIndexBuffer(
            small ? Ogre::HardwareIndexBuffer::IT_16BIT : Ogre::HardwareIndexBuffer::IT_32BIT,
            6 * size_t(capacity_), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
        // The indices never depend on what is drawn, so they are written once for each buffer.
        void* data = indexData_->indexBuffer->lock(Ogre::HardwareBuffer::HBL_DISCARD);
        auto fill = [&](auto* out) {
            for (size_t i = 0; i < size_t(capacity_); ++i) {
                using Index = std::remove_pointer_t<decltype(out)>;
                // Vertices come as top-left, top-right, bottom-left, bottom-right, so the
                // triangles are (TL, BL, TR) and (TR, BL, BR). Quad 2, for example, gives 8, 10,
                // 9, 9, 10, 11.
                const Index e = static_cast<Index>(4 * i);
                *out++ = e;
                *out++ = e + 2;
                *out++ = e + 1;
                *out++ = e + 1;
                *out++ = e + 2;
                *out++ = e + 3;
            }
        };
        if (small)
            fill(static_cast<Ogre::uint16*>(data));
        else
            fill(static_cast<Ogre::uint32*>(data));
        indexData_->indexBuffer->unlock();
    }
}

void Canvas::fillVertices()
{
    if (!quads_.empty()) {
        // Only the bytes of the current quads are locked and discarded.
        auto* out = static_cast<unsigned char*>(vertexBuffer_->lock(
            0, 4 * quads_.size() * VertexSize, Ogre::HardwareBuffer::HBL_DISCARD));
        // Vertex order per quad: top-left, top-right, bottom-left, bottom-right.
        static const int Corner[4] = {0, 3, 1, 2};
        for (const CanvasQuad& quad : quads_) {
            for (int corner : Corner) {
                const float position[3] = {quad.positions_[corner].x, quad.positions_[corner].y,
                                           0.0f};
                // getAsBYTE packs the colour into the 4 bytes of the VET_UBYTE4_NORM element.
                const Ogre::uint32 colour = quad.colours_[corner].getAsBYTE();
                const float uv[2] = {quad.textureCoordinates_[corner].x,
                                     quad.textureCoordinates_[corner].y};
                std::memcpy(out, position, sizeof position);
                std::memcpy(out + 12, &colour, sizeof colour);
                std::memcpy(out + 16, uv, sizeof uv);
                out += VertexSize;
            }
        }
        vertexBuffer_->unlock();
    }
    // Cleared even when there are no quads; getRenderOperation then reports zero vertices and
    // indices.
    buffersDirty_ = false;
}

void Canvas::_updateRenderQueue(Ogre::RenderQueue* queue)
{
    const int quads = static_cast<int>(quads_.size());
    // When exceeded, the capacity grows to twice the quad count: 150 quads with capacity 100 give
    // 300. The buffers are then released so they can be rebuilt at that size.
    if (capacity_ < quads) {
        capacity_ = 2 * quads;
        releaseBuffers();
    }
    if (!vertexData_ || !indexData_) {
        createBuffers();
        // New buffers hold no vertices yet, so they must be filled even if no quad changed.
        buffersDirty_ = true;
    }
    if (buffersDirty_)
        fillVertices();
    queue->addRenderable(this, mRenderQueueID, priority_);
}

void Canvas::getRenderOperation(Ogre::RenderOperation& op)
{
    const size_t quads = quads_.size();
    op.operationType = Ogre::RenderOperation::OT_TRIANGLE_LIST;
    op.useIndexes = true;
    op.vertexData = vertexData_;
    op.indexData = indexData_;
    op.srcRenderable = this;
    // The counts follow the current quads on every call: 4 vertices and 6 indices per quad.
    if (vertexData_) {
        vertexData_->vertexStart = 0;
        vertexData_->vertexCount = 4 * quads;
    }
    if (indexData_) {
        indexData_->indexStart = 0;
        indexData_->indexCount = 6 * quads;
    }
}

void Canvas::getWorldTransforms(Ogre::Matrix4* xform) const
{
    *xform = mParentNode ? mParentNode->_getFullTransform() : Ogre::Affine3::IDENTITY;
}

Ogre::Real Canvas::getSquaredViewDepth(const Ogre::Camera*) const
{
    // Nearest of all: no alpha-blended object of the same group sorts in front.
    return 0.0f;
}

const Ogre::LightList& Canvas::getLights() const
{
    return queryLights();
}

const Ogre::String& Canvas::getMovableType() const
{
    static const Ogre::String type = "Canvas";
    return type;
}

const Ogre::AxisAlignedBox& Canvas::getBoundingBox() const
{
    // An infinite box keeps the canvas from being culled by the camera.
    return Ogre::AxisAlignedBox::BOX_INFINITE;
}

void Canvas::setVisible(bool visible)
{
    Ogre::MovableObject::setVisible(visible);
    // Showing waits for the canvas's own viewport to set the drawing flag, so
    // the canvas never draws into another render target meanwhile.
    if (!visible)
        drawing_ = false;
}

bool Canvas::isVisible() const
{
    // The GUI is not part of the scene: the visibility mask of a pass, which
    // picks the scene's objects, never hides a canvas. A pass that draws the
    // GUI alone over a full-screen effect hides the whole scene with a mask
    // of 0 and still draws the canvases (see Effects.compositor).
    return drawing_ && !mBeyondFarDistance && !mRenderingDisabled;
}

void Canvas::preViewportUpdate(const Ogre::RenderTargetViewportEvent& evt)
{
    // Set only when the canvas's own viewport begins and the canvas is shown, so other viewports
    // of the same target find isVisible false.
    if (evt.source == viewport_ && viewport_ && getVisible())
        drawing_ = true;
}

void Canvas::postViewportUpdate(const Ogre::RenderTargetViewportEvent& evt)
{
    // Cleared after that viewport, so later viewport updates of the target skip the canvas.
    if (evt.source == viewport_ && viewport_ && getVisible())
        drawing_ = false;
}

} // namespace Wyrmhollow
