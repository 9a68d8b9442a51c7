#pragma once
#include <LinearMath/btMotionState.h>

namespace Wyrmhollow {

class GameObject;

// Exchanges a rigid body's transform with its game object's attributes.
// Bullet reads AttrPosition and AttrEntityOrientation when the body is made
// and, for kinematic bodies, before every step; a body standing on the ground
// (registered, not accurate) is read at half its shape's height whatever
// AttrPosition says. Bullet's results are written to AttrOrientation and
// AttrPosition without notification, except for a body exactly at height 100.
// The object must outlive the motion state (the body goes at unregistration).
class OgreMotionState : public btMotionState
{
public:
    explicit OgreMotionState(GameObject* object);

    void getWorldTransform(btTransform& out) const override;
    void setWorldTransform(const btTransform& transform) override;

private:
    GameObject* object_;
};

} // namespace Wyrmhollow
