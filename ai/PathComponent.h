#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "Path" component: every registered object gets a PathContainer under
// AttrPathContainer, whose path towards the object's AttrPathTarget (or the
// registered object with id 0, the hero) is queried again every 7 to 13
// seconds, or in the frame after AttrRecalculatePath was set.
class PathComponent : public GameComponent
{
public:
    PathComponent();
    ~PathComponent() override;

    void onObjectRegister(GameObject* object) override;
    // Deletes the object's container and removes AttrPathContainer, so no
    // one can reach the freed container through the object.
    void onObjectUnregister(GameObject* object) override;
    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
