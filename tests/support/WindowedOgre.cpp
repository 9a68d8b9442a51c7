/*
 * Brings up a real Ogre with the OpenGL render system and an auto-created window on the X display
 * named by DISPLAY, for tests that render and read pixels back. The constructor loads plugins,
 * configures the render system and waits for the display before initialising. The scene manager,
 * camera and viewport are made on the first call to any of their accessors. The TestLogs member is
 * declared first, so it is built before the Root and outlives it.
 */
#include "tests/support/WindowedOgre.h"

#include "PlatformConfig.h"
#include "tests/support/LogCapture.h"

#include <Ogre.h>

// After Ogre: Xlib's macros would clash with its names.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace Wyrmhollow::Testing {

namespace {
const char* const WindowPlugins[] = {"RenderSystem_GL", "Plugin_OctreeSceneManager",
                                     "Plugin_ParticleFX", "Codec_STBI"};
} // namespace

WindowedOgre::WindowedOgre(int width, int height, TestLogs::ProgramLog programLog) : logs_(programLog)
{
    // This check runs before any Ogre object exists, so the test fails with this message.
    if (!std::getenv("DISPLAY"))
        throw std::runtime_error("no X display: run the tests through the test command (Xvfb)");
    root_ = new Ogre::Root("", "", "");
    for (const char* plugin : WindowPlugins)
        root_->loadPlugin(std::string(WH_OGRE_PLUGIN_DIR) + "/" + plugin);
    Ogre::RenderSystem* rs = root_->getRenderSystemByName("OpenGL Rendering Subsystem");
    if (!rs)
        throw std::runtime_error("OpenGL Rendering Subsystem not available");
    root_->setRenderSystem(rs);
    rs->setConfigOption("Full Screen", "No");
    rs->setConfigOption("VSync", "No");
    rs->setConfigOption("Video Mode", std::to_string(width) + " x " + std::to_string(height) +
                                          " @ 32-bit colour");
    // Ogre opens the display once and for all: give a busy one time first.
    displayTakesConnections(20);
    // The wait's result is not checked: initialise runs even if the display never answered.
    window_ = root_->initialise(true, "Wyrm Hollow");
}

bool WindowedOgre::displayTakesConnections(int seconds)
{
    // Four tries a second, 250 ms apart: 20 seconds gives 80 attempts before false is returned.
    for (int attempt = 0; attempt < seconds * 4; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) {
            XCloseDisplay(display);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
}

WindowedOgre::~WindowedOgre()
{
    delete root_;
}

Ogre::SceneManager* WindowedOgre::sceneManager()
{
    if (!sceneManager_) {
        sceneManager_ = root_->createSceneManager("OctreeSceneManager", "SceneManager");
        camera_ = sceneManager_->createCamera("TestCamera");
        camera_->setNearClipDistance(0.1f);
        Ogre::SceneNode* node = sceneManager_->getRootSceneNode()->createChildSceneNode();
        node->attachObject(camera_);
        // The viewport covers the whole window, so the aspect ratio follows the window's size:
        // 1024 by 768 gives 1.333.
        viewport_ = window_->addViewport(camera_);
        viewport_->setBackgroundColour(Ogre::ColourValue::Black);
        camera_->setAspectRatio(Ogre::Real(viewport_->getActualWidth()) /
                                Ogre::Real(viewport_->getActualHeight()));
    }
    return sceneManager_;
}

Ogre::Camera* WindowedOgre::camera()
{
    sceneManager();
    return camera_;
}

Ogre::Viewport* WindowedOgre::viewport()
{
    sceneManager();
    return viewport_;
}

void WindowedOgre::addResourceLocation(const std::string& location, const std::string& type,
                                       const std::string& group)
{
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    // A group is created only once. A later location for the same group is added to it, and the
    // group is initialised again.
    if (!groups.resourceGroupExists(group))
        groups.createResourceGroup(group, true);
    groups.addResourceLocation(location, type, group);
    groups.initialiseResourceGroup(group);
}

void WindowedOgre::addCoreMedia()
{
    addResourceLocation(std::string(WH_RUN_DIR) + "/Core.dll", "Zip", "Kestrun");
}

void WindowedOgre::renderFrame()
{
    root_->renderOneFrame();
}

unsigned WindowedOgre::pixel(int x, int y)
{
    Ogre::Image image;
    const size_t w = window_->getWidth(), h = window_->getHeight();
    // Each call copies the whole window as 8-bit RGB, so every pixel read costs one full copy.
    image.create(Ogre::PF_BYTE_RGB, w, h);
    window_->copyContentsToMemory(image.getPixelBox(), image.getPixelBox());
    Ogre::ColourValue c = image.getColourAt(x, y, 0);
    auto byte = [](float v) { return static_cast<unsigned>(v * 255.0f + 0.5f); };
    // Each 0..1 channel is rounded to a byte and packed. For example, (1, 0.5, 0) becomes 255,
    // 128, 0, which is 0xFF8000.
    return (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

void WindowedOgre::saveScreenshot(const std::string& file)
{
    window_->writeContentsToFile(file);
}

} // namespace Wyrmhollow::Testing
