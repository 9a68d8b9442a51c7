/*
 * Decides whether a named animation state has finished for an object. It asks a process-wide probe
 * when one is installed, otherwise the active node on the object's blend manager; the
 * blend-manager attribute must exist either way.
 */
#include "ai/AnimationEnd.h"

#include "animation/AnimationNode.h"
#include "animation/BlendManager.h"
#include "core/Exceptions.h"
#include "core/GameObject.h"

#include <utility>

namespace Wyrmhollow {

namespace {
AnimationEnd::Probe& probe()
{
    // Function-local static shared by every AnimationEnd; it starts empty, so the blend manager
    // answers until a probe is set.
    static AnimationEnd::Probe installed;
    return installed;
}
} // namespace

AnimationEnd::AnimationEnd(std::string state) : state_(std::move(state)) {}

void AnimationEnd::setProbe(Probe newProbe)
{
    probe() = std::move(newProbe);
}

bool AnimationEnd::check(GameObject* object)
{
    if (!object->attributeExists(AttrAnimationBlendManager))
        throwOgreException(0, "Blend manager not found!", "AnimationEnd");
    // NoActiveNode and Running both give false.
    if (const Probe& ask = probe())
        return ask(object, state_) == StateEnd::Ended;
    const BlendManager* blends = object->getAttribute<BlendManager*>(AttrAnimationBlendManager);
    // A null blend manager or no active node of that name gives false instead of throwing.
    const AnimationNode* node = blends ? blends->findActiveNode(state_) : nullptr;
    return node && node->hasEnded();
}

} // namespace Wyrmhollow
