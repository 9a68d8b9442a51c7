#pragma once
#include "animation/AnimBaseNode.h"
#include "animation/AnimationStateDefinition.h"

#include <string>
#include <vector>

namespace Ogre {
class AnimationState;
class Entity;
} // namespace Ogre

namespace Wyrmhollow {

// A leaf of the blend tree: drives one Ogre animation state of an entity with
// a copy of its state definition and a per-bone mask (one entry per skeleton
// bone, by bone handle). The entity must outlive the node. Failures are Ogre
// exceptions (number 0) with the source "AnimationNode".
class AnimationNode : public AnimBaseNode
{
public:
    // Enables the entity's state of the definition's animation at the given
    // weight with the definition's loop flag; the node's own weight is 1.0
    // (so a new node plays at full weight once it is parented). A reversed
    // state that does not loop starts at its end. With bone weights the mask
    // holds them (other bones 0) and the Ogre state gets the same blend mask;
    // without, the mask is all 1.0 and the state keeps no blend mask. Throws
    // "Entity <name> does not have animation named <animation>." when the
    // skeleton lacks the animation.
    AnimationNode(Ogre::Entity* entity, const AnimationStateDefinition& definition, float weight);
    // Destroys the state's blend mask, rewinds it to 0 and disables it.
    ~AnimationNode() override;

    // Advances by seconds x speed (backwards when reversed), then tells the
    // listener when the animation has ended.
    void addTime(float seconds) override;
    // Own weight; the state's weight becomes it times the parent's getWeight.
    void setWeight(float weight) override;
    // The Ogre state's current weight.
    float getWeight() override;
    // The state's weight becomes own weight times the parent's global weight.
    void updateWeight() override;
    AnimBaseNode* findNode(const std::string& name) override;
    void setParent(ParentNode* parent) override;

    // A non-looping state that reached its end (its start when reversed).
    bool hasEnded() const;
    const AnimationStateDefinition& getStateDefinition() const { return definition_; }
    std::string getFollowUpState() const { return definition_.followUpState; }
    // Marks a node whose follow-up state must not start when it is finished.
    void setFinished(bool finished) { finished_ = finished; }
    bool isFinished() const { return finished_; }
    Ogre::AnimationState* getAnimationState() const { return state_; }

    // Mask operations, applied to the node mask and the state's blend mask
    // alike (the state gets a blend mask of 1.0 entries first when it has
    // none). Bones the skeleton lacks are skipped.
    void restoreBones(const BoneWeightMap& bones); // entries -> 1
    void cutBones(const BoneWeightMap& bones);     // entries -> 0
    // The node mask takes the entries and the state's blend mask is replaced by them.
    void setBlendMask(const std::vector<float>& mask);
    // The state's blend mask entry of the bone becomes mask entry / divisor.
    void setNormalisedBlendMaskEntry(std::size_t bone, float divisor);
    const std::vector<float>& getBlendMask() const { return mask_; }

private:
    void setBones(const BoneWeightMap& bones, float value);
    void ensureStateBlendMask();
    Ogre::AnimationState* requireState(const char* text) const;

    std::vector<float> mask_;
    Ogre::Entity* entity_;
    Ogre::AnimationState* state_ = nullptr;
    AnimationStateDefinition definition_;
    float speed_;
    bool finished_ = false;
};

} // namespace Wyrmhollow
