#include "ai/PathLog.h"

#include "scripting/Log.h"

namespace Wyrmhollow {

void logPathMessage(const std::string& text)
{
    writeProgramLog("Path: " + text);
}

} // namespace Wyrmhollow
