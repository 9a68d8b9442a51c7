/*
 * Converts vectors and quaternions between Ogre and Bullet by copying their components one by one,
 * and measures how tall a Bullet collision shape is.
 */
#pragma once
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace Wyrmhollow {

inline btVector3 toBullet(const Ogre::Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Ogre::Vector3 toOgre(const btVector3& v) { return Ogre::Vector3(v.x(), v.y(), v.z()); }
// Bullet's quaternion constructor takes x, y, z, w while Ogre's takes w, x, y, z, so the two
// converters list the components in different orders to keep the same rotation.
inline btQuaternion toBullet(const Ogre::Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Ogre::Quaternion toOgre(const btQuaternion& q)
{
    return Ogre::Quaternion(q.w(), q.x(), q.y(), q.z());
}

// Height of the shape's bounding box with an identity transform.
inline float shapeHeight(const btCollisionShape* shape)
{
    btVector3 low, high;
    btTransform identity;
    // A default-constructed btTransform is left uninitialised, so it must be set to identity
    // before the bounds are asked for.
    identity.setIdentity();
    shape->getAabb(identity, low, high);
    // The height is the box's extent along y, for example 1.8 for bounds running from -0.9 to 0.9.
    return high.y() - low.y();
}

} // namespace Wyrmhollow
