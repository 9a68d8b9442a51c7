#include "ai/AnimationEnd.h"

#include "core/Exceptions.h"
#include "core/GameObject.h"

#include <utility>

namespace Wyrmhollow {

namespace {
AnimationEnd::Probe& probe()
{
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
    const Probe& ask = probe();
    if (!ask)
        return false; // no animation subsystem: no state is ever active
    return ask(object, state_) == StateEnd::Ended;
}

} // namespace Wyrmhollow
