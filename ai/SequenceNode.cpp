/*
 * A Success moves on to the next child; any other status is reported upward.
 */
#include "ai/SequenceNode.h"

namespace Wyrmhollow {

bool SequenceNode::childFinished(int status, int childIndex, BaseNode** current, GameObject* object)
{
    return continueOrReport(status, Success, childIndex, current, object);
}

} // namespace Wyrmhollow
