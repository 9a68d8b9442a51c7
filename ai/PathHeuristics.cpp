/*
 * Turns a mangled type name into a readable one with the ABI demangler, falling back to the raw
 * name when demangling fails.
 */
#include "ai/PathHeuristics.h"

#include <cxxabi.h>

#include <cstdlib>

namespace Wyrmhollow {

std::string heuristicTypeName(const char* mangledName)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(mangledName, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangledName;
    std::free(readable);
    return "struct " + name;
}

} // namespace Wyrmhollow
