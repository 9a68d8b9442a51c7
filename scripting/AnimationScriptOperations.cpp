#include "scripting/AnimationScriptOperations.h"

#include "animation/BlendManager.h"
#include "core/GameObject.h"

namespace Wyrmhollow {

namespace {

BlendManager* blendManagerOf(GameObject* object)
{
    if (!object || !object->attributeExists(AttrAnimationBlendManager))
        return nullptr;
    return object->getAttribute<BlendManager*>(AttrAnimationBlendManager);
}

} // namespace

void setAnimationState(GameObject* self, const std::string& name, float value, int mode)
{
    if (BlendManager* blend = blendManagerOf(self))
        blend->setAnimationState(name, value, mode);
}

void removeAnimationState(GameObject* self, const std::string& name)
{
    if (BlendManager* blend = blendManagerOf(self))
        blend->removeAnimationState(name);
}

} // namespace Wyrmhollow
