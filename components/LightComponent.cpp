#include "components/LightComponent.h"

#include "core/Attribute.h"
#include "core/GameObject.h"
#include "graphics/LightList.h"

#include <vector>

namespace Wyrmhollow {

namespace {

void deleteList(GameObject* object)
{
    if (!object->attributeExists(AttrLightList))
        return;
    LightList* list = object->getAttribute<LightList*>(AttrLightList);
    object->removeAttribute(AttrLightList);
    delete list;
}

} // namespace

LightComponent::LightComponent()
    : GameComponent("Light")
{
}

LightComponent::~LightComponent()
{
    std::vector<GameObject*> objects(getRegisteredObjects().begin(),
                                     getRegisteredObjects().end());
    for (GameObject* object : objects)
        deleteList(object);
}

void LightComponent::onObjectRegister(GameObject* object)
{
    object->setAttribute(AttrLightList, new LightList(object), false);
}

void LightComponent::onObjectUnregister(GameObject* object)
{
    deleteList(object);
}

void LightComponent::update(const Ogre::FrameEvent& evt)
{
    for (GameObject* object : getRegisteredObjects())
        object->getAttribute<LightList*>(AttrLightList)->update(evt);
}

} // namespace Wyrmhollow
