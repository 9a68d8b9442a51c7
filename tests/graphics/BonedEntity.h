#pragma once
#include <Ogre.h>
#include <OgreTagPoint.h>

#include <string>

namespace Wyrmhollow::Testing {

// An entity whose mesh has a skeleton of one bone, "Hand", 2 units above the
// mesh's origin, for objects hung on bones.
inline Ogre::Entity* createBonedEntity(Ogre::SceneManager* sm, const std::string& name)
{
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create(name + "/Skeleton", "General", true);
    // Loaded before its bones are made, so that unloading it at the end
    // deletes them (Ogre unloads only what is loaded).
    skeleton->load();
    skeleton->createBone("Hand")->setPosition(0, 2, 0);
    skeleton->setBindingPose();
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createPlane(
        name + "/Mesh", "General", Ogre::Plane(Ogre::Vector3::UNIT_Z, 0), 1, 1);
    mesh->_notifySkeleton(skeleton);
    return sm->createEntity(name, mesh);
}

} // namespace Wyrmhollow::Testing
