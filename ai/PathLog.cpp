#include "ai/PathLog.h"

#include "core/Log.h"

namespace Wyrmhollow {

void logPathMessage(const std::string& text)
{
    // One buffer per thread, so that a line costs no allocation once it grew.
    thread_local std::string line;
    line.assign("Path: ");
    line += text;
    writeProgramLog(line);
}

} // namespace Wyrmhollow
