/*
 * Turns null pointers from scripts into std::invalid_argument messages naming the operation;
 * requireObject is requireArgument with the description "game object".
 */
#include "scripting/ScriptArgumentChecks.h"

#include <stdexcept>
#include <string>

namespace Wyrmhollow {

void requireArgument(const void* pointer, const char* operation, const char* what)
{
    if (!pointer)
        throw std::invalid_argument(std::string(operation) + ": no " + what + " (nil)");
}

GameObject& requireObject(GameObject* object, const char* operation)
{
    requireArgument(object, operation, "game object");
    return *object;
}

} // namespace Wyrmhollow
