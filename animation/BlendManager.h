#pragma once
#include "animation/ActorDefinition.h"
#include "animation/AnimationEventListener.h"

#include <OgreFrameListener.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Ogre {
class Entity;
}

namespace Wyrmhollow {

class AnimationNode;
class BlendNode;

// Animates one entity: turns requests for named states (from its actor's
// definitions) into animation nodes under the root blend node "ResultNode",
// advances them once a frame, finishes those that ended, fades timed states
// and keeps per-bone blend masks so that on every bone the non-cumulative
// states' contributions sum to one.
//
// The state of the group "Locomotion" is the full-body base: a state with a
// body part (a bone group) takes those bones away from it while it plays. A
// new state replaces the active one of its group while a locomotion state
// plays, unless the group is "Inexclusive"; an "Exclusive" state finishes
// every other state.
//
// The entity must outlive the manager; when an entity is rebuilt, delete the
// manager before the old entity goes and make a new one for the new entity.
class BlendManager : public Ogre::FrameListener, public AnimationEventListener
{
public:
    // Milliseconds of a steady clock (the timed states' fades).
    using Clock = std::function<unsigned long long()>;

    // Sets the skeleton's blend mode to cumulative. Without a definition the
    // manager has no states and every request fails. Throws an Ogre
    // exception when the entity has no skeleton.
    BlendManager(Ogre::Entity* entity, const ActorDefinition* definition);
    // Destroys every node (each rewinds and disables its Ogre state).
    ~BlendManager() override;

    BlendManager(const BlendManager&) = delete;
    BlendManager& operator=(const BlendManager&) = delete;

    bool frameStarted(const Ogre::FrameEvent& evt) override;
    // Once a frame: advances the nodes, finishes the ended ones (their
    // follow-up states start), fades the timed states. Always true.
    virtual bool update(const Ogre::FrameEvent& evt);

    // Plays the state. An active state only takes the new weight; a new
    // state always starts at weight 1.0. A duration other than 0 makes the
    // state timed: it fades in over the first half, out over the second and
    // is removed after it. Throws "Object doesn't have a state named <name>"
    // (Ogre exception number 0, source "BlendManager") for an unknown state.
    void setAnimationState(const std::string& name, float weight = 1.0f, int durationMs = 0);
    // Finishes the state when it is active (its follow-up starts) and forgets
    // its timing.
    void removeAnimationState(const std::string& name);
    // The node of the active state with that name, or null.
    AnimationNode* findActiveNode(const std::string& name) const;

    // Queues the node for finishing when its definition says so.
    void animationEnded(AnimationNode* node) override;

    Ogre::Entity* getEntity() const { return entity_; }
    BlendNode* getRoot() const { return root_; }
    AnimationNode* getLocomotionNode() const { return locomotionNode_; }
    // Names of the active states in ascending order.
    std::vector<std::string> getActiveStateNames() const;
    // Replaces the clock of the timed states (tests).
    void setClock(Clock clock) { clock_ = std::move(clock); }

private:
    struct TimedState
    {
        unsigned long long start;
        int duration;
    };

    void finishNode(AnimationNode* node);
    void removeState(const std::string& name);
    void updateBlendMasks();
    void updateTimedStates();
    const BoneWeightMap* boneGroup(const std::string& name) const;

    Ogre::Entity* entity_;
    BlendNode* root_;
    std::map<std::string, AnimationStateDefinition> definitions_;
    std::map<std::string, AnimationNode*> activeStates_;
    AnimationNode* locomotionNode_ = nullptr;
    std::vector<AnimationNode*> finishedNodes_;
    std::map<std::string, TimedState> timedStates_;
    BoneGroupMap boneGroups_;
    Clock clock_;
    std::vector<float> totals_; // per-bone scratch of updateBlendMasks
};

} // namespace Wyrmhollow
