// The global functions registered before the table "enum".
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Utilities.h"
#include "scripting/MeleeScriptOperations.h"
#include "scripting/ScriptInterface.h"
#include "scripting/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace Wyrmhollow {

namespace {

// The script overloads of "log": a value without the "LUA: " prefix.
void logInteger(int value)
{
    writeProgramLog(toString(value));
}

void logBoolean(bool value)
{
    writeProgramLog(value ? "true" : "false");
}

void logVector(const Ogre::Vector3& value)
{
    std::ostringstream stream;
    stream << "(" << value.x << "," << value.y << "," << value.z << ")";
    writeProgramLog(stream.str());
}

void callScript(const std::string& name, GameObject* a, GameObject* b)
{
    ScriptManager::getSingleton()->callFunction(name, a, b);
}

} // namespace

// In registration order.
luabind::scope bindGlobalFunctions()
{
    using luabind::def;
    return def("log", &log),
           def("log", &logInteger),
           def("log", &logBoolean),
           def("log", &logVector),
           def("callScript_TOBEFIXED", &callScript),
           def("AttackZombiesInQueryRadius", &attackZombiesInQueryRadius),
           def("bitwiseAnd", &bitwiseAnd),
           def("attackMelee", &attackMelee);
}

} // namespace Wyrmhollow
