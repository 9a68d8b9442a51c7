#pragma once
#include "animation/ActorDefinition.h"

#include <Ogre.h>

#include <string>
#include <utility>
#include <vector>

namespace Wyrmhollow::Testing {

// Bones of the test skeleton by handle.
enum TestBone { Root = 0, Spine, ArmL, ArmR, LegL, LegR, TestBoneCount };

// An entity whose skeleton has the six bones above (Spine and the legs under
// Root, the arms under Spine) and one animation per (name, length in
// seconds); each animation turns the spine a little.
inline Ogre::Entity* createAnimatedEntity(Ogre::SceneManager* sm, const std::string& name,
                                          const std::vector<std::pair<std::string, float>>& animations)
{
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create(name + "/Skeleton", "General", true);
    // Loaded before its bones and animations are made, so that unloading it
    // at the end deletes them (Ogre unloads only what is loaded).
    skeleton->load();
    const char* const names[TestBoneCount] = {"Root", "Spine", "ArmL", "ArmR", "LegL", "LegR"};
    const int parents[TestBoneCount] = {-1, Root, Spine, Spine, Root, Root};
    for (int i = 0; i < TestBoneCount; ++i) {
        Ogre::Bone* bone = skeleton->createBone(names[i]);
        if (parents[i] >= 0)
            skeleton->getBone(parents[i])->addChild(bone);
    }
    skeleton->setBindingPose();
    for (const auto& [animationName, length] : animations) {
        Ogre::Animation* animation = skeleton->createAnimation(animationName, length);
        Ogre::NodeAnimationTrack* track =
            animation->createNodeTrack(Spine, skeleton->getBone(Spine));
        track->createNodeKeyFrame(0)->setRotation(Ogre::Quaternion::IDENTITY);
        track->createNodeKeyFrame(length)->setRotation(
            Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_X));
    }
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createPlane(
        name + "/Mesh", "General", Ogre::Plane(Ogre::Vector3::UNIT_Z, 0), 1, 1);
    mesh->_notifySkeleton(skeleton);
    return sm->createEntity(name, mesh);
}

// A state definition for tests; the other fields keep their defaults.
inline AnimationStateDefinition stateDefinition(const std::string& name, const std::string& group,
                                                const std::string& animation)
{
    AnimationStateDefinition state;
    state.name = name;
    state.group = group;
    state.animationName = animation;
    return state;
}

} // namespace Wyrmhollow::Testing
