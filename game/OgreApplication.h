#pragma once

namespace Ogre {
class LogManager;
class RenderWindow;
class Root;
} // namespace Ogre

namespace Wyrmhollow {

// Brings Ogre up for the game: root with the log "Ogre.log", plug-ins, the two
// media archives, the OpenGL render system configured from the settings and
// the window "Wyrm Hollow"; and takes it down again.
class OgreApplication
{
public:
    OgreApplication() = default;
    ~OgreApplication();
    OgreApplication(const OgreApplication&) = delete;
    OgreApplication& operator=(const OgreApplication&) = delete;

    // Throws Ogre's exceptions when a plug-in, archive, render system or the
    // window cannot be had.
    void init();
    // Deletes the root, which closes the window and unloads the plug-ins.
    void shutdown();

    Ogre::Root* getRoot() const { return root_; }
    Ogre::RenderWindow* getWindow() const { return window_; }

private:
    void createRoot();
    void loadPlugins();
    void addResourceLocations();
    void configureRenderSystem();
    void createWindow();

    Ogre::Root* root_ = nullptr;
    Ogre::RenderWindow* window_ = nullptr;
    // Made before the root so that "Ogre.log" is not echoed to the console.
    Ogre::LogManager* logManager_ = nullptr;
};

} // namespace Wyrmhollow
