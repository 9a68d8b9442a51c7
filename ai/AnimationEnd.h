#pragma once
#include "ai/Condition.h"

#include <functional>
#include <string>

namespace Wyrmhollow {

// True when the object's animation state of the given name is active on its
// blend manager and has ended. Throws Ogre's exception (number 0) "Blend
// manager not found!" for an object without AttrAnimationBlendManager.
class AnimationEnd : public Condition
{
public:
    explicit AnimationEnd(std::string state);

    bool check(GameObject* object) override;

    const std::string& getState() const { return state_; }

    // Replaces the object's blend manager in the answer (for tests that have
    // no animated entity); an empty probe restores the blend manager.
    enum class StateEnd
    {
        NoActiveNode,
        Running,
        Ended
    };
    using Probe = std::function<StateEnd(GameObject* object, const std::string& state)>;
    static void setProbe(Probe probe);

private:
    std::string state_;
};

} // namespace Wyrmhollow
