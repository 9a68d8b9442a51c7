/*
 * Shows an empty scene in Ogre's auto-created window for a set number of milliseconds, or until
 * the window is closed. The constructor opens the program log through a buffered file and listens
 * for window events. run builds the scene manager, camera and viewport, then hands control to
 * Ogre's render loop. Each frameStarted flushes the log, pumps window messages and returns false
 * once the time is up or windowClosing has cleared running_, which ends the loop. The destructor
 * removes the listeners and the scene that run made.
 */
#include "core/game/PreviewLoop.h"

#include "core/BufferedLogFile.h"
#include "core/GlobalSceneManager.h"
#include "core/Log.h"
#include "platform/WindowEvents.h"

#include <OgreColourValue.h>
#include <OgreLog.h>
#include <OgreLogManager.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreViewport.h>

#include <chrono>
#include <thread>

namespace Wyrmhollow {

PreviewLoop::PreviewLoop(unsigned long durationMs)
    : root_(Ogre::Root::getSingletonPtr()), window_(root_->getAutoCreatedWindow()),
      durationMs_(durationMs)
{
    // The file is written in batches, not by Ogre line by line.
    Ogre::Log* log = Ogre::LogManager::getSingleton().createLog(ProgramLogName, false, true, true);
    programLogFile_ = std::make_unique<BufferedLogFile>(log, ProgramLogName);
    log->logMessage("Log created");
    WindowEvents::addListener(window_, this);
}

PreviewLoop::~PreviewLoop()
{
    WindowEvents::removeListener(window_, this);
    root_->removeFrameListener(this);
    // Only run creates the scene manager, so a loop that never ran has no scene to take down.
    if (sceneManager_) {
        // The global pointer is cleared before the scene manager is destroyed, so nothing can
        // reach it through that pointer afterwards.
        setGlobalSceneManager(nullptr);
        if (!window_->isClosed())
            window_->removeAllViewports();
        root_->destroySceneManager(sceneManager_);
    }
}

void PreviewLoop::run()
{
    sceneManager_ = root_->createSceneManager("OctreeSceneManager", "SceneManager");
    setGlobalSceneManager(sceneManager_);
    Ogre::Camera* camera = sceneManager_->createCamera("PreviewCamera");
    sceneManager_->getRootSceneNode()->createChildSceneNode()->attachObject(camera);
    Ogre::Viewport* viewport = window_->addViewport(camera);
    viewport->setBackgroundColour(Ogre::ColourValue(0.12f, 0.16f, 0.22f));

    running_ = true;
    // The timer starts after the scene is built, so setup time does not count toward the duration.
    timer_.reset();
    root_->addFrameListener(this);
    root_->startRendering();
    // startRendering returns after a frame listener returns false; removing this listener then
    // stops later frames from calling back into the loop.
    root_->removeFrameListener(this);
}

bool PreviewLoop::frameStarted(const Ogre::FrameEvent&)
{
    programLogFile_->flush();
    WindowEvents::messagePump();
    // With a durationMs of 3000, the first frame at 3000 ms or later returns false and rendering
    // stops.
    if (timer_.getMilliseconds() >= durationMs_)
        running_ = false;
    if (running_) {
        ++frames_;
        // About 60 frames a second are plenty for a still picture.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    return running_;
}

bool PreviewLoop::windowClosing(Ogre::RenderWindow*)
{
    running_ = false;
    // This marks a close by the player, unlike a timeout; returning true lets the window close.
    windowClosed_ = true;
    return true;
}

} // namespace Wyrmhollow
