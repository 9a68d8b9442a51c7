#pragma once

namespace Ogre {
class RenderWindow;
}
namespace OgreBites {
class WindowEventListener;
}

namespace Wyrmhollow {

// Delivers the X11 events of Ogre's windows to window-event listeners:
// a close request from the window manager (WM_DELETE_WINDOW), moves and
// resizes, mapping and focus. Ogre's render loop pumps no window messages,
// and OgreBites' pump cannot recognise the close request of the OpenGL
// render system's windows, so the game pumps through this class once a frame.
class WindowEvents
{
public:
    static void addRenderWindow(Ogre::RenderWindow* window);
    static void removeRenderWindow(Ogre::RenderWindow* window);
    static void addListener(Ogre::RenderWindow* window, OgreBites::WindowEventListener* listener);
    static void removeListener(Ogre::RenderWindow* window, OgreBites::WindowEventListener* listener);

    // Handles the waiting events of every added window. On a close request
    // every listener's windowClosing is asked; when all agree, windowClosed
    // is called and the window is destroyed.
    static void messagePump();

    // The size in pixels of the screen that windows open on (the default
    // screen of DISPLAY); false when the display cannot be opened.
    static bool getScreenSize(int& width, int& height);
};

} // namespace Wyrmhollow
