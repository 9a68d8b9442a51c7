#pragma once
#include <OgreFrameListener.h>

namespace Wyrmhollow::Testing {

// A frame event of the given length in seconds.
inline Ogre::FrameEvent frameOf(float seconds)
{
    Ogre::FrameEvent evt;
    evt.timeSinceLastEvent = evt.timeSinceLastFrame = seconds;
    return evt;
}

} // namespace Wyrmhollow::Testing
