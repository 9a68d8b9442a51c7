#include "ai/PathLog.h"

#include "core/Log.h"

namespace Wyrmhollow {

void logPathMessage(const std::string& text)
{
    writeProgramLog("Path: " + text);
}

} // namespace Wyrmhollow
