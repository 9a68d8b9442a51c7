/*
 * Keeps a registry of Ogre render windows and their listeners in function-local statics; each
 * messagePump drains the X11 events of every registered open window and turns them into listener
 * calls. handle maps one event: a WM_DELETE_WINDOW client message asks every listener before
 * closing, ConfigureNotify becomes a resize or a move, map and unmap set the window active and
 * visible, and focus events are forwarded. Windows and listeners are copied before calling out, so
 * callbacks may add or remove either.
 */
#include "platform/WindowEvents.h"

#include <OgreRenderWindow.h>
#include <OgreWindowEventUtilities.h>

#include <algorithm>
#include <map>
#include <vector>

#include <X11/Xlib.h>

namespace Wyrmhollow {

namespace {

std::vector<Ogre::RenderWindow*>& windows()
{
    // Constructed on the first call.
    static std::vector<Ogre::RenderWindow*> list;
    return list;
}

std::multimap<Ogre::RenderWindow*, OgreBites::WindowEventListener*>& listeners()
{
    static std::multimap<Ogre::RenderWindow*, OgreBites::WindowEventListener*> map;
    return map;
}

// A copy, so a listener removing itself inside its callback does not disturb the loop.
std::vector<OgreBites::WindowEventListener*> listenersOf(Ogre::RenderWindow* window)
{
    std::vector<OgreBites::WindowEventListener*> result;
    auto range = listeners().equal_range(window);
    for (auto it = range.first; it != range.second; ++it)
        result.push_back(it->second);
    return result;
}

// True when the window was closed.
bool handle(Ogre::RenderWindow* window, const XEvent& event, Atom deleteWindow)
{
    switch (event.type) {
    case ClientMessage:
        // A 32-bit client message whose first datum is WM_DELETE_WINDOW is the close request;
        // other client messages are ignored.
        if (event.xclient.format == 32 &&
            static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
            const auto list = listenersOf(window);
            bool close = true;
            // The call comes before the &&, so every listener is asked even after one has refused.
            for (auto* listener : list)
                close = listener->windowClosing(window) && close;
            if (!close)
                return false;
            for (auto* listener : list)
                listener->windowClosed(window);
            // Destroyed only after every listener heard windowClosed; returning true stops the
            // pump reading this window's events.
            window->destroy();
            return true;
        }
        break;
    case ConfigureNotify: {
        unsigned int oldWidth, oldHeight, newWidth, newHeight, depth;
        int oldLeft, oldTop, newLeft, newTop;
        // Metrics before and after windowMovedOrResized show what changed: 800x600 at (10,10)
        // becoming 800x600 at (20,10) is a move; any size change is reported only as a resize; no
        // change calls nothing.
        window->getMetrics(oldWidth, oldHeight, depth, oldLeft, oldTop);
        window->windowMovedOrResized();
        window->getMetrics(newWidth, newHeight, depth, newLeft, newTop);
        const bool resized = oldWidth != newWidth || oldHeight != newHeight;
        for (auto* listener : listenersOf(window)) {
            if (resized)
                listener->windowResized(window);
            else if (oldLeft != newLeft || oldTop != newTop)
                listener->windowMoved(window);
        }
        break;
    }
    case MapNotify:
    case UnmapNotify:
        // Mapping makes the window active and visible, unmapping the reverse.
        window->setActive(event.type == MapNotify);
        window->setVisible(event.type == MapNotify);
        break;
    case FocusIn:
    case FocusOut:
        for (auto* listener : listenersOf(window))
            listener->windowFocusChange(window);
        break;
    }
    return false;
}

} // namespace

void WindowEvents::addRenderWindow(Ogre::RenderWindow* window)
{
    // A window added twice is kept once.
    if (std::find(windows().begin(), windows().end(), window) == windows().end())
        windows().push_back(window);
}

void WindowEvents::removeRenderWindow(Ogre::RenderWindow* window)
{
    windows().erase(std::remove(windows().begin(), windows().end(), window), windows().end());
    // Also drops every listener registered for the window.
    listeners().erase(window);
}

void WindowEvents::addListener(Ogre::RenderWindow* window, OgreBites::WindowEventListener* listener)
{
    // The same listener added twice is kept twice and needs two removals.
    listeners().emplace(window, listener);
}

void WindowEvents::removeListener(Ogre::RenderWindow* window,
                                  OgreBites::WindowEventListener* listener)
{
    auto range = listeners().equal_range(window);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == listener) {
            // Removes only the first matching entry; erasing invalidates the iterator, hence the
            // immediate return.
            listeners().erase(it);
            return;
        }
    }
}

void WindowEvents::messagePump()
{
    // Copied so handlers may add or remove windows during the pump.
    const std::vector<Ogre::RenderWindow*> list = windows();
    for (Ogre::RenderWindow* window : list) {
        if (window->isClosed())
            continue;
        Display* display = nullptr;
        ::Window xid = 0;
        // The X display and window id come from Ogre's custom attributes; a window lacking either
        // is skipped.
        window->getCustomAttribute("XDISPLAY", &display);
        window->getCustomAttribute("WINDOW", &xid);
        if (!display || !xid)
            continue;
        const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XEvent event;
        bool closed = false;
        // StructureNotify covers configure, map and unmap events; FocusChange covers focus in and
        // out.
        while (!closed && XCheckWindowEvent(display, xid,
                                            StructureNotifyMask | FocusChangeMask, &event))
            closed = handle(window, event, deleteWindow);
        // Client messages match no event mask.
        while (!closed && XCheckTypedWindowEvent(display, xid, ClientMessage, &event))
            closed = handle(window, event, deleteWindow);
    }
}

bool WindowEvents::getScreenSize(int& width, int& height)
{
    // Opens its own display connection and closes it again, independent of any window.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const int screen = DefaultScreen(display);
    width = DisplayWidth(display, screen);
    height = DisplayHeight(display, screen);
    XCloseDisplay(display);
    return true;
}

} // namespace Wyrmhollow
