#pragma once
#include <OgreFrameListener.h>
#include <OgreTimer.h>
#include <OgreWindowEventUtilities.h>

#include <memory>

namespace Wyrmhollow {

class BufferedLogFile;

// Stand-in for the game loop until it exists: creates the program log and the
// scene manager as the game loop does (the program log's file is written
// once per frame, on "ERROR" lines and when the loop ends), shows the window with a background
// colour for a few seconds or until it is closed, then cleans up.
class PreviewLoop : public Ogre::FrameListener, public OgreBites::WindowEventListener
{
public:
    explicit PreviewLoop(unsigned long durationMs = 5000);
    ~PreviewLoop() override;

    // Renders until the time is up or the window is closed.
    void run();
    bool windowWasClosed() const { return windowClosed_; }
    unsigned long framesRendered() const { return frames_; }

    bool frameStarted(const Ogre::FrameEvent& event) override;
    bool windowClosing(Ogre::RenderWindow* window) override;

private:
    Ogre::Root* root_;
    Ogre::RenderWindow* window_;
    std::unique_ptr<BufferedLogFile> programLogFile_;
    Ogre::SceneManager* sceneManager_ = nullptr;
    Ogre::Timer timer_;
    unsigned long durationMs_;
    unsigned long frames_ = 0;
    bool running_ = false;
    bool windowClosed_ = false;
};

} // namespace Wyrmhollow
