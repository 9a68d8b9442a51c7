#pragma once
#include <OgreVector.h>

namespace Wyrmhollow {

// The one listener of the SoundManager: where positioned sounds are heard from.
class SoundListener
{
public:
    explicit SoundListener(bool audible) : audible_(audible) {}

    void setPosition(const Ogre::Vector3& position);
    const Ogre::Vector3& getPosition() const { return position_; }

private:
    bool audible_;
    Ogre::Vector3 position_ = Ogre::Vector3::ZERO;
};

} // namespace Wyrmhollow
