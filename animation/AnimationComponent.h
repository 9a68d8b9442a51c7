#pragma once
#include "animation/ActorDefinition.h"
#include "components/EntityListener.h"
#include "core/GameComponent.h"

#include <map>
#include <string>

namespace Wyrmhollow {

// The "Animation" component: reads every "*_anim.xml" of the resource group
// "Kestrun" when constructed (a bad file stops the construction with an
// error naming it), gives each registered object a BlendManager for its
// entity's skeleton under AttrAnimationBlendManager, and advances them once
// a frame. An object's entity (AttrEntity) is required at registration; an
// entity without skeleton gets no blend manager (a program-log line says so).
// When the mesh component replaces an object's entity, the old blend manager
// goes before the old entity does and a new one is made for the new entity,
// in the same frame (the states that played end).
class AnimationComponent : public GameComponent, public EntityListener
{
public:
    AnimationComponent();
    ~AnimationComponent() override;

    void onObjectRegister(GameObject* object) override;
    void onObjectUnregister(GameObject* object) override;
    // Objects without AttrEntity are skipped.
    void update(const Ogre::FrameEvent& evt) override;

    // From the mesh component; objects not registered here are left alone.
    void entityDestroying(GameObject* object, Ogre::Entity* entity) override;
    void entityCreated(GameObject* object, Ogre::Entity* entity) override;

    // The actor read for a skeleton name, or null.
    const ActorDefinition* findActor(const std::string& skeletonName) const;

private:
    void createBlendManager(GameObject* object);
    void deleteBlendManager(GameObject* object);

    std::map<std::string, ActorDefinition> actors_;
};

} // namespace Wyrmhollow
