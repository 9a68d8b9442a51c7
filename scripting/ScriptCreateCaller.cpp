/*
 * Forwards create-script requests for a type to the ScriptManager singleton.
 */
#include "scripting/ScriptCreateCaller.h"

#include "scripting/ScriptManager.h"

namespace Wyrmhollow {

GameObject* ScriptCreateCaller::callCreateScript(const std::string& type)
{
    return ScriptManager::getSingleton()->callCreateScript(type);
}

} // namespace Wyrmhollow
