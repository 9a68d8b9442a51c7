/*
 * Forwards script animation requests to the object's blend manager after the object is checked. An
 * object without a blend manager attribute does nothing.
 */
#include "scripting/AnimationScriptOperations.h"

#include "animation/BlendManager.h"
#include "core/GameObject.h"
#include "scripting/ScriptArgumentChecks.h"

namespace Wyrmhollow {

namespace {

BlendManager* blendManagerOf(GameObject* object, const char* operation)
{
    requireObject(object, operation);
    // Without the attribute the helper returns null, and both operations below then do nothing.
    if (!object->attributeExists(AttrAnimationBlendManager))
        return nullptr;
    return object->getAttribute<BlendManager*>(AttrAnimationBlendManager);
}

} // namespace

void setAnimationState(GameObject* self, const std::string& name, float value, int mode)
{
    if (BlendManager* blend = blendManagerOf(self, "setAnimationState"))
        blend->setAnimationState(name, value, mode);
}

void removeAnimationState(GameObject* self, const std::string& name)
{
    if (BlendManager* blend = blendManagerOf(self, "removeAnimationState"))
        blend->removeAnimationState(name);
}

} // namespace Wyrmhollow
