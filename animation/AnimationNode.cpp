/*
 * Binds one Ogre animation state of an entity to a blend-tree leaf. mask_ holds one weight per
 * bone handle, and every mask method writes the same value into the state's own blend mask.
 * Weights reach the state as the node's own weight times a parent weight. addTime steps the state
 * and reports an end to the listener, and the destructor rewinds and disables the state.
 */
#include "animation/AnimationNode.h"

#include "animation/AnimationEventListener.h"
#include "animation/ParentNode.h"
#include "core/Exceptions.h"

#include <OgreAnimationState.h>
#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreSkeletonInstance.h>

namespace Wyrmhollow {

AnimationNode::AnimationNode(Ogre::Entity* entity, const AnimationStateDefinition& definition,
                             float weight)
    : AnimBaseNode(definition.name, 1.0f), entity_(entity), definition_(definition),
      speed_(definition.speed)
{
    Ogre::SkeletonInstance* skeleton = entity_->getSkeleton();
    if (!skeleton || !skeleton->hasAnimation(definition_.animationName))
        throwOgreException(0,
                           "Entity " + entity_->getName() + " does not have animation named " +
                               definition_.animationName + ".",
                           "AnimationNode");
    state_ = entity_->getAnimationState(definition_.animationName);
    state_->setEnabled(true);
    state_->setWeight(weight);
    state_->setLoop(definition_.loop);
    // Reversed playback steps backwards, so a non-looping reversed state starts at its length and
    // ends at 0.
    if (definition_.reverse && !definition_.loop)
        state_->setTimePosition(state_->getLength());

    const std::size_t bones = skeleton->getNumBones();
    // The entity keeps one state per animation name, so a blend mask left on it by an earlier node
    // is dropped first.
    state_->destroyBlendMask();
    if (!definition_.boneWeights.empty()) {
        mask_.assign(bones, 0.0f);
        state_->createBlendMask(bones, 0.0f);
        for (const auto& [bone, boneWeight] : definition_.boneWeights) {
            if (!skeleton->hasBone(bone))
                continue;
            const unsigned short handle = skeleton->getBone(bone)->getHandle();
            mask_[handle] = boneWeight;
            state_->setBlendMaskEntry(handle, boneWeight);
        }
    } else {
        // Without bone weights no Ogre mask is created; a later mask operation builds one of 1.0
        // entries to match this mask.
        mask_.assign(bones, 1.0f);
    }
}

AnimationNode::~AnimationNode()
{
    if (!state_)
        return;
    state_->destroyBlendMask();
    state_->setTimePosition(0.0f);
    state_->setEnabled(false);
}

void AnimationNode::addTime(float seconds)
{
    // Example: speed 2, reversed, and 0.5 seconds give a step of -1.
    float step = seconds * speed_;
    if (definition_.reverse)
        step = -step;
    state_->addTime(step);
    // A looping state never ends, in either direction.
    if (listener_ && !state_->getLoop() && hasEnded())
        listener_->animationEnded(this);
}

void AnimationNode::setWeight(float weight)
{
    requireState("Tried to set weight for null animation");
    weight_ = weight;
    // requireState throws before weight_ changes when there is no state.
    state_->setWeight(parent_ ? weight * parent_->getWeight() : weight);
}

float AnimationNode::getWeight()
{
    return state_ ? state_->getWeight() : 0.0f;
}

void AnimationNode::updateWeight()
{
    if (state_)
        state_->setWeight(parent_ ? weight_ * parent_->getGlobalWeight() : weight_);
}

AnimBaseNode* AnimationNode::findNode(const std::string& name)
{
    return name == name_ ? this : nullptr;
}

void AnimationNode::setParent(ParentNode* parent)
{
    parent_ = parent;
    updateWeight();
}

bool AnimationNode::hasEnded() const
{
    Ogre::AnimationState* state = requireState("Tried to see if null animation state had ended");
    if (!definition_.reverse)
        return state->hasEnded();
    // Ogre's own flag only knows the forward end.
    return !state->getLoop() && state->getTimePosition() <= 0.0f;
}

void AnimationNode::restoreBones(const BoneWeightMap& bones)
{
    setBones(bones, 1.0f);
}

void AnimationNode::cutBones(const BoneWeightMap& bones)
{
    setBones(bones, 0.0f);
}

void AnimationNode::setBones(const BoneWeightMap& bones, float value)
{
    Ogre::SkeletonInstance* skeleton = entity_->getSkeleton();
    ensureStateBlendMask();
    for (const auto& entry : bones) {
        if (!skeleton->hasBone(entry.first))
            continue;
        const unsigned short handle = skeleton->getBone(entry.first)->getHandle();
        // Guards the index into mask_, whose size was fixed at construction.
        if (handle >= mask_.size())
            continue;
        mask_[handle] = value;
        state_->setBlendMaskEntry(handle, value);
    }
}

void AnimationNode::setBlendMask(const std::vector<float>& mask)
{
    const std::size_t bones = mask_.size();
    // Only the overlapping prefix is copied: extra entries are ignored, and bones past the end of
    // the given mask keep their old values.
    for (std::size_t i = 0; i < bones && i < mask.size(); ++i)
        mask_[i] = mask[i];
    state_->destroyBlendMask();
    state_->createBlendMask(bones, 1.0f);
    // The whole mask_ array is copied into the fresh Ogre mask; with no bones there is nothing to
    // copy.
    if (bones > 0)
        state_->_setBlendMaskData(mask_.data());
}

void AnimationNode::setNormalisedBlendMaskEntry(std::size_t bone, float divisor)
{
    if (bone >= mask_.size())
        return;
    ensureStateBlendMask();
    // Example: a mask entry of 0.6 with divisor 1.5 gives 0.4, while the node mask itself stays
    // 0.6.
    state_->setBlendMaskEntry(bone, mask_[bone] / divisor);
}

void AnimationNode::ensureStateBlendMask()
{
    if (!state_->hasBlendMask())
        state_->createBlendMask(mask_.size(), 1.0f);
}

Ogre::AnimationState* AnimationNode::requireState(const char* text) const
{
    if (!state_)
        throwOgreException(0, text, "AnimationNode");
    return state_;
}

} // namespace Wyrmhollow
