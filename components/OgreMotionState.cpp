/*
 * Lets Bullet read a body's starting and kinematic transform from the game object's attributes,
 * and writes its simulated transform back; it reads AttrEntityOrientation but writes
 * AttrOrientation.
 */
#include "components/OgreMotionState.h"

#include "components/BulletConversions.h"
#include "core/GameObject.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace Wyrmhollow {

OgreMotionState::OgreMotionState(GameObject* object) : object_(object) {}

void OgreMotionState::getWorldTransform(btTransform& out) const
{
    btVector3 origin = toBullet(object_->getAttribute<Ogre::Vector3>(AttrPosition));
    out.setRotation(toBullet(object_->getAttribute<Ogre::Quaternion>(AttrEntityOrientation)));
    // Once registered, a body without an accurate shape takes its y from its collision shape, not
    // from AttrPosition; before then the attribute's y is used.
    if (object_->attributeExists(AttrPhysicsRigidBody) &&
        !object_->getAttribute<bool>(AttrPhysicsUseAccurateShape)) {
        btRigidBody* body = object_->getAttribute<btRigidBody*>(AttrPhysicsRigidBody);
        origin.setY(shapeHeight(body->getCollisionShape()) * 0.5f);
    }
    out.setOrigin(origin);
}

void OgreMotionState::setWorldTransform(const btTransform& transform)
{
    const btQuaternion rotation = transform.getRotation();
    const Ogre::Quaternion orientation =
        rotation.w() == 0.0f ? Ogre::Quaternion::IDENTITY : toOgre(rotation);
    const Ogre::Vector3 position = toOgre(transform.getOrigin());
    if (position.y == 100.0f)
        return;
    object_->setAttribute(AttrOrientation, orientation, false);
    object_->setAttribute(AttrPosition, position, false);
}

} // namespace Wyrmhollow
