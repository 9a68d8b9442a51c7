#include "components/ParticleEffectComponent.h"

#include "core/Attribute.h"
#include "core/GameObject.h"
#include "graphics/ParticleEffectList.h"

#include <vector>

namespace Wyrmhollow {

namespace {

void deleteList(GameObject* object)
{
    if (!object->attributeExists(AttrParticleEffectList))
        return;
    ParticleEffectList* list = object->getAttribute<ParticleEffectList*>(AttrParticleEffectList);
    object->removeAttribute(AttrParticleEffectList);
    delete list;
}

} // namespace

ParticleEffectComponent::ParticleEffectComponent()
    : GameComponent("ParticleEffect")
{
}

ParticleEffectComponent::~ParticleEffectComponent()
{
    std::vector<GameObject*> objects(getRegisteredObjects().begin(),
                                     getRegisteredObjects().end());
    for (GameObject* object : objects)
        deleteList(object);
}

void ParticleEffectComponent::onObjectRegister(GameObject* object)
{
    object->setAttribute(AttrParticleEffectList, new ParticleEffectList(object), false);
}

void ParticleEffectComponent::onObjectUnregister(GameObject* object)
{
    deleteList(object);
}

void ParticleEffectComponent::update(const Ogre::FrameEvent& evt)
{
    for (GameObject* object : getRegisteredObjects())
        object->getAttribute<ParticleEffectList*>(AttrParticleEffectList)->update(evt);
}

} // namespace Wyrmhollow
