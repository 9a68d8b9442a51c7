/*
 * Turns state requests into animation nodes that hang under the root blend node, and keeps the
 * active ones in a name-keyed map. Every node leaves through finishNode. finishNode drops the node
 * from the map, from the locomotion slot and from the finished queue, destroys it, and then may
 * start its follow-up through setAnimationState, so the two call each other recursively. Blend
 * masks are recomputed after any change to the active set or to a global weight. Timed states are
 * tracked apart from the nodes, by start time on clock_.
 */
#include "animation/BlendManager.h"

#include "animation/AnimationNode.h"
#include "animation/BlendNode.h"
#include "core/Exceptions.h"
#include "core/GlobalTimer.h"

#include <OgreEntity.h>
#include <OgreSkeletonInstance.h>

#include <algorithm>

namespace Wyrmhollow {

namespace {
// These are compared with each definition's group. Any other group name is an ordinary group,
// whose active state a new state of the same group replaces while a locomotion state plays.
const char* const LocomotionGroup = "Locomotion";
const char* const ExclusiveGroup = "Exclusive";
const char* const InexclusiveGroup = "Inexclusive";
} // namespace

BlendManager::BlendManager(Ogre::Entity* entity, const ActorDefinition* definition)
    : entity_(entity), root_(nullptr),
      clock_([] { return static_cast<unsigned long long>(GlobalTimer::getSingleton().getMilliseconds()); })
{
    // Checked first, because the skeleton is dereferenced at once below.
    if (!entity_ || !entity_->getSkeleton())
        throwOgreException(0, "Entity " + (entity_ ? entity_->getName() : std::string("(none)")) +
                                  " has no skeleton to animate",
                           "BlendManager");
    // With cumulative blending the skeleton adds up the weighted contributions per bone, which is
    // why updateBlendMasks rescales the masks.
    entity_->getSkeleton()->setBlendMode(Ogre::ANIMBLEND_CUMULATIVE);
    root_ = new BlendNode("ResultNode", 1.0f);
    root_->setListener(this);
    if (definition) {
        // The states and bone groups are copied into the manager, so the definition is only read
        // here. Of two states with the same name, emplace keeps the first.
        for (const AnimationStateDefinition& state : definition->states)
            definitions_.emplace(state.name, state);
        boneGroups_ = definition->boneGroups;
    }
}

BlendManager::~BlendManager()
{
    // The children are destroyed before the root goes. The root's own destructor then finds an
    // empty list. activeStates_ is left holding pointers to deleted nodes, but nothing reads it
    // after this.
    root_->destroyAllChildren();
    delete root_;
}

bool BlendManager::frameStarted(const Ogre::FrameEvent& evt)
{
    return update(evt);
}

bool BlendManager::update(const Ogre::FrameEvent& evt)
{
    // A node that ends during addTime only reports to animationEnded, which queues it, so no node
    // is destroyed while the tree is being walked.
    root_->addTime(evt.timeSinceLastFrame);

    // Finishing one node can start a follow-up that finishes others; each
    // finished node leaves this queue as it is destroyed.
    while (!finishedNodes_.empty()) {
        AnimationNode* node = finishedNodes_.front();
        // The node is taken off the queue before finishNode runs, so a follow-up it starts cannot
        // make the loop revisit it.
        finishedNodes_.erase(finishedNodes_.begin());
        finishNode(node);
    }

    updateTimedStates();
    return true;
}

void BlendManager::updateTimedStates()
{
    // Most entities play no timed state: no clock reading for them.
    if (timedStates_.empty())
        return;
    const unsigned long long now = clock_();
    bool changed = false;
    for (auto it = timedStates_.begin(); it != timedStates_.end(); ++it) {
        // With a 1000 ms duration, half is 500. At 250 ms the weight is 0.5, at 500 ms it is 1.0,
        // at 750 ms it is 0.5, and at 1001 ms the state is removed.
        const long long elapsed = static_cast<long long>(now - it->second.start);
        const int duration = it->second.duration;
        if (elapsed > duration) {
            const std::string name = it->first;
            // At most one expired state is removed per update. Later entries wait for the next
            // frame and get no fade this frame.
            removeAnimationState(name); // erases the entry: stop walking here
            break;
        }
        const int half = duration / 2;
        // A duration below 2 ms has no time to fade: full weight.
        const float envelope =
            half == 0 ? 1.0f
                      : (elapsed <= half ? float(elapsed) / float(half)
                                         : float(duration - elapsed) / float(half));
        // An entry whose state is no longer active stays until its time runs out, and is then only
        // erased.
        auto active = activeStates_.find(it->first);
        if (active != activeStates_.end()) {
            active->second->setWeight(envelope);
            changed = true;
        }
    }
    if (changed)
        updateBlendMasks();
}

void BlendManager::setAnimationState(const std::string& name, float weight, int durationMs)
{
    // A new duration restarts the timing from now. A duration of 0 leaves any existing timing in
    // place. A negative duration expires on the next update.
    if (durationMs != 0)
        timedStates_[name] = TimedState{clock_(), durationMs};

    auto active = activeStates_.find(name);
    if (active != activeStates_.end()) {
        AnimationNode* node = active->second;
        // Asked again with the weight it has (the keyboard does this every
        // frame): the masks would come out the same, so they are left alone.
        const float before = node->getGlobalWeight();
        node->setWeight(weight);
        if (node->getGlobalWeight() != before)
            updateBlendMasks();
        return;
    }

    auto found = definitions_.find(name);
    if (found == definitions_.end())
        throwOgreException(0, "Object doesn't have a state named " + name, "BlendManager");
    const AnimationStateDefinition& definition = found->second;

    if (definition.group == ExclusiveGroup) {
        // Finishing a node starts its follow-up, which may finish others:
        // walk a copy of the names and look each node up again.
        std::vector<std::string> names = getActiveStateNames();
        for (const std::string& activeName : names) {
            auto it = activeStates_.find(activeName);
            if (it != activeStates_.end())
                finishNode(it->second);
        }
        // This is cleared even if a follow-up made itself the locomotion node, so the branches
        // below treat the exclusive state as having no base.
        locomotionNode_ = nullptr;
    }

    auto* node = new AnimationNode(entity_, definition, weight);
    node->setListener(this);

    if (definition.group == LocomotionGroup) {
        if (AnimationNode* old = locomotionNode_) {
            // The new base takes over the old one's mask, so bones that active body-part states
            // had cut stay cut.
            node->setBlendMask(old->getBlendMask());
            finishNode(old);
        }
        locomotionNode_ = node;
    } else if (locomotionNode_) {
        if (definition.group != InexclusiveGroup) {
            for (const auto& [activeName, activeNode] : activeStates_) {
                if (activeNode->getStateDefinition().group == definition.group) {
                    // Marking the node finished before finishNode stops it from starting its
                    // follow-up. The break means at most one state is replaced.
                    activeNode->setFinished(true);
                    finishNode(activeNode);
                    break;
                }
            }
        }
        if (locomotionNode_) {
            // Takes the body part's bones away from the base while this state plays. removeState
            // gives them back.
            if (const BoneWeightMap* bones = boneGroup(definition.bodyPart))
                locomotionNode_->cutBones(*bones);
        }
    }

    // The node joins the map and the tree only now, after every replacement above has run.
    activeStates_[name] = node;
    root_->addChild(node);
    updateBlendMasks();
}

void BlendManager::removeAnimationState(const std::string& name)
{
    auto active = activeStates_.find(name);
    if (active != activeStates_.end())
        finishNode(active->second);
    // The timing is erased even when the state was not active.
    timedStates_.erase(name);
}

AnimationNode* BlendManager::findActiveNode(const std::string& name) const
{
    auto it = activeStates_.find(name);
    return it == activeStates_.end() ? nullptr : it->second;
}

void BlendManager::animationEnded(AnimationNode* node)
{
    // Nodes whose definition keeps them after they end are left playing. The find keeps a node
    // from being queued twice when it ends again before update drains the queue.
    if (!node->getStateDefinition().removeWhenFinished)
        return;
    if (std::find(finishedNodes_.begin(), finishedNodes_.end(), node) == finishedNodes_.end())
        finishedNodes_.push_back(node);
}

std::vector<std::string> BlendManager::getActiveStateNames() const
{
    std::vector<std::string> names;
    names.reserve(activeStates_.size());
    for (const auto& entry : activeStates_)
        names.push_back(entry.first);
    return names;
}

void BlendManager::finishNode(AnimationNode* node)
{
    // The name is copied because the node is deleted below. The map entry is removed only while it
    // still points at this node, so a newer node under the same name stays.
    const std::string name = node->getName();
    auto active = activeStates_.find(name);
    if (active != activeStates_.end() && active->second == node)
        removeState(name);

    std::string followUp;
    // The follow-up is read before the node is deleted. A node marked finished starts none.
    if (!node->isFinished())
        followUp = node->getFollowUpState();
    if (node == locomotionNode_)
        locomotionNode_ = nullptr;

    // This is dropped from the queue so that update's loop never reaches a deleted pointer.
    finishedNodes_.erase(std::remove(finishedNodes_.begin(), finishedNodes_.end(), node),
                         finishedNodes_.end());
    if (ParentNode* parent = node->getParent())
        parent->destroyChild(node);
    else
        delete node;

    // Starts at weight 1.0, untimed, after the old node is gone. This can recurse back into
    // finishNode.
    if (!followUp.empty())
        setAnimationState(followUp, 1.0f);
}

void BlendManager::removeState(const std::string& name)
{
    auto active = activeStates_.find(name);
    if (active != activeStates_.end()) {
        AnimationNode* node = active->second;
        // Bones go back only to a base other than the node that is leaving.
        if (locomotionNode_ && locomotionNode_ != node) {
            if (const BoneWeightMap* bones = boneGroup(node->getStateDefinition().bodyPart))
                locomotionNode_->restoreBones(*bones);
        }
        activeStates_.erase(active);
    }
    // Runs even when the name was not active.
    updateBlendMasks();
}

void BlendManager::updateBlendMasks()
{
    const std::size_t bones = entity_->getSkeleton()->getNumBones();
    // The totals are reset on every call and sized to the skeleton's current bone count.
    totals_.assign(bones, 0.0f);
    for (const auto& entry : activeStates_) {
        AnimationNode* node = entry.second;
        if (node->getStateDefinition().cumulative)
            continue;
        const float weight = node->getGlobalWeight();
        const std::vector<float>& mask = node->getBlendMask();
        // A mask shorter than the skeleton adds only the entries it has.
        for (std::size_t b = 0; b < bones && b < mask.size(); ++b)
            totals_[b] += mask[b] * weight;
    }
    for (const auto& entry : activeStates_) {
        AnimationNode* node = entry.second;
        if (node->getStateDefinition().cumulative)
            continue;
        for (std::size_t b = 0; b < bones; ++b) {
            // Bones with a total of 0 keep their masks. Otherwise each node is handed that bone's
            // total. For example, Walk and Shoot, both at global weight 1.0 with mask 1.0 on an
            // upper bone, each get 2.0.
            if (totals_[b] > 0.0f)
                node->setNormalisedBlendMaskEntry(b, totals_[b]);
        }
    }
}

const BoneWeightMap* BlendManager::boneGroup(const std::string& name) const
{
    // An empty body part means the state takes no bones from the base.
    if (name.empty())
        return nullptr;
    auto it = boneGroups_.find(name);
    return it == boneGroups_.end() ? nullptr : &it->second;
}

} // namespace Wyrmhollow
