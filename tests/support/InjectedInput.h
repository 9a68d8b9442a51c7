#pragma once

// Input handed straight to the game's keyboard and mouse components, as OIS
// would hand it, for tests that play without a real window's devices.

#include <OISKeyboard.h>
#include <OISMouse.h>

namespace Wyrmhollow {
class KeyboardControlComponent;
class MouseControlComponent;
}

namespace Wyrmhollow::Testing {

KeyboardControlComponent& keyboard();
MouseControlComponent& mouse();
// A key pressed (and not released) on the keyboard component.
void press(OIS::KeyCode key);
// A mouse event at the point of a 1280 x 720 window, good until the next call.
OIS::MouseEvent mouseAt(int x, int y);

} // namespace Wyrmhollow::Testing
