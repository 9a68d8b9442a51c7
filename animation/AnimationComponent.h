#pragma once
#include "animation/ActorDefinition.h"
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
class AnimationComponent : public GameComponent
{
public:
    AnimationComponent();
    ~AnimationComponent() override;

    void onObjectRegister(GameObject* object) override;
    void onObjectUnregister(GameObject* object) override;
    // Objects without AttrEntity are skipped.
    void update(const Ogre::FrameEvent& evt) override;

    // For the code that replaces an object's entity: call after the new
    // entity is stored under AttrEntity and before the old one is destroyed.
    // The old blend manager goes (its states end) and the object gets a new
    // one for the new entity, in the same frame. Objects not registered here
    // are left alone.
    void rebuildBlendManager(GameObject* object);

    // The actor read for a skeleton name, or null.
    const ActorDefinition* findActor(const std::string& skeletonName) const;

private:
    void createBlendManager(GameObject* object);
    void deleteBlendManager(GameObject* object);

    std::map<std::string, ActorDefinition> actors_;
};

} // namespace Wyrmhollow
