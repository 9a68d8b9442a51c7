/*
 * A Fail moves on to the next child; any other status is reported upward.
 */
#include "ai/PrioritySelectorNode.h"

namespace Wyrmhollow {

bool PrioritySelectorNode::childFinished(int status, int childIndex, BaseNode** current, GameObject* object)
{
    return continueOrReport(status, Fail, childIndex, current, object);
}

} // namespace Wyrmhollow
