#pragma once
#include "animation/AnimationStateDefinition.h"

#include <map>
#include <string>
#include <vector>

namespace Wyrmhollow {

// Named bone groups of an actor: group name -> (bone name -> weight).
using BoneGroupMap = std::map<std::string, BoneWeightMap>;

// Everything a "*_anim.xml" file says about one skeleton: its bone groups and
// its animation states in file order.
struct ActorDefinition
{
    BoneGroupMap boneGroups;
    std::vector<AnimationStateDefinition> states;
};

} // namespace Wyrmhollow
