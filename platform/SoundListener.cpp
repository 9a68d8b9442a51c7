/*
 * Stores the listener position, passing it on to OpenAL only when the listener is audible.
 */
#include "platform/SoundListener.h"

#include <AL/al.h>

namespace Wyrmhollow {

void SoundListener::setPosition(const Ogre::Vector3& position)
{
    position_ = position;
    if (audible_)
        alListener3f(AL_POSITION, position.x, position.y, position.z);
}

} // namespace Wyrmhollow
