#pragma once
#include <string>

namespace Wyrmhollow {

class AnimationNode;

// Told when a node's animation has ended; does nothing by default.
class AnimationEventListener
{
public:
    virtual ~AnimationEventListener() = default;

    // Called after every advance of a node whose animation has ended (so a
    // non-looping state that stays reports again on each later advance).
    virtual void animationEnded(AnimationNode*) {}
};

} // namespace Wyrmhollow
