#pragma once
#include <map>
#include <string>

namespace Wyrmhollow {

// Per-bone weights by bone name.
using BoneWeightMap = std::map<std::string, float>;

// One animation state of an actor as read from its "*_anim.xml" file: which
// Ogre animation of the entity to play, how, and how it combines with the
// other states (the group and body-part rules live in BlendManager).
struct AnimationStateDefinition
{
    std::string name;
    // "Locomotion", "Exclusive" and "Inexclusive" have special meanings; any
    // other text only groups states that replace each other.
    std::string group;
    std::string animationName;
    // Name of a bone group that this state takes away from the locomotion state.
    std::string bodyPart;
    // State started when this one is finished (empty: none).
    std::string followUpState;
    bool loop = false;
    // Finish the state when its animation ends (otherwise it holds its last frame).
    bool removeWhenFinished = true;
    // Left out of the per-bone normalisation: adds on top of the other states.
    bool cumulative = false;
    bool reverse = false;
    float speed = 1.0f;
    // Empty: the state moves every bone.
    BoneWeightMap boneWeights;
};

} // namespace Wyrmhollow
