/*
 * Loads every actor definition at construction, keyed by skeleton name, then listens to the mesh
 * component so that blend managers follow entity swaps. Each registered object with a skeletal
 * entity gets a BlendManager that this component allocates, stores as a raw pointer attribute and
 * deletes itself on unregistration or entity destruction. update advances each manager that
 * exists.
 */
#include "animation/AnimationComponent.h"

#include "animation/AnimationStateParser.h"
#include "animation/BlendManager.h"
#include "components/MeshComponent.h"
#include "core/GameObject.h"
#include "core/Exceptions.h"
#include "core/Log.h"
#include "platform/XmlError.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMesh.h>
#include <OgreResourceGroupManager.h>

namespace Wyrmhollow {

AnimationComponent::AnimationComponent()
    : GameComponent("Animation")
{
    Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
    // A missing resource group yields an empty list, so the component starts with no actors
    // instead of failing.
    Ogre::StringVectorPtr files = resources.resourceGroupExists("Kestrun")
                                      ? resources.findResourceNames("Kestrun", "*_anim.xml")
                                      : Ogre::StringVectorPtr(new Ogre::StringVector());
    AnimationStateParser parser;
    for (const std::string& file : *files) {
        // Each file is parsed into its own map before it is merged into actors_.
        std::map<std::string, ActorDefinition> actors;
        try {
            parser.load(file, actors);
        } catch (const XmlError& e) {
            // A damaged definition file stops the start-up as any other
            // failure to read the media does: logged, and handed on as an
            // Ogre exception, which the start-up shows in its error box.
            try {
                writeProgramLog(std::string("ERROR: Animation definitions ") + e.what());
            } catch (const Ogre::Exception&) {
                // No program log yet: the start-up logs the exception itself.
            }
            throwOgreException(0, std::string("Animation definitions ") + e.what(),
                               "AnimationComponent");
        }
        for (auto& entry : actors)
            actors_.emplace(entry.first, std::move(entry.second)); // the first file wins
    }
    // Last: a constructor that throws leaves no listener behind.
    MeshComponent::addEntityListener(this);
}

AnimationComponent::~AnimationComponent()
{
    MeshComponent::removeEntityListener(this);
}

void AnimationComponent::onObjectRegister(GameObject* object)
{
    createBlendManager(object);
}

void AnimationComponent::onObjectUnregister(GameObject* object)
{
    deleteBlendManager(object);
}

void AnimationComponent::update(const Ogre::FrameEvent& evt)
{
    for (GameObject* object : getRegisteredObjects()) {
        // Objects whose entity had no skeleton never got a blend manager and are skipped here.
        if (!object->attributeExists(AttrEntity) ||
            !object->attributeExists(AttrAnimationBlendManager))
            continue;
        object->getAttribute<BlendManager*>(AttrAnimationBlendManager)->update(evt);
    }
}

void AnimationComponent::entityDestroying(GameObject* object, Ogre::Entity*)
{
    // holdsObjectId limits the mesh component's entity events to objects registered with this
    // component.
    if (object && holdsObjectId(object->getID()))
        deleteBlendManager(object);
}

void AnimationComponent::entityCreated(GameObject* object, Ogre::Entity*)
{
    if (object && holdsObjectId(object->getID()))
        createBlendManager(object);
}

const ActorDefinition* AnimationComponent::findActor(const std::string& skeletonName) const
{
    auto it = actors_.find(skeletonName);
    return it == actors_.end() ? nullptr : &it->second;
}

void AnimationComponent::createBlendManager(GameObject* object)
{
    auto* entity = object->getAttribute<Ogre::Entity*>(AttrEntity);
    // A null or skeletonless entity leaves the object without AttrAnimationBlendManager, which
    // update and deleteBlendManager both tolerate.
    if (!entity || !entity->hasSkeleton()) {
        writeProgramLog("Animation: object " + std::to_string(object->getID()) +
                        " has an entity without skeleton and gets no blend manager.");
        return;
    }
    // Null when no file defined this skeleton; the blend manager is still made and receives the
    // null.
    const ActorDefinition* actor = findActor(entity->getMesh()->getSkeletonName());
    object->setAttribute(AttrAnimationBlendManager, new BlendManager(entity, actor), false);
}

void AnimationComponent::deleteBlendManager(GameObject* object)
{
    if (!object->attributeExists(AttrAnimationBlendManager))
        return;
    // The attribute holds the only pointer to the manager made in createBlendManager; it is freed
    // before the attribute goes, so the pointer is not lost.
    delete object->getAttribute<BlendManager*>(AttrAnimationBlendManager);
    object->removeAttribute(AttrAnimationBlendManager);
}

} // namespace Wyrmhollow
