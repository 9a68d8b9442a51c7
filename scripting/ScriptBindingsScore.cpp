// The points and high-score names for scripts: the server address global
// and the class ScoreManager.
#include "scripting/ScriptInterface.h"
#include "world/HighScoreServerAddress.h"
#include "world/ScoreManager.h"

#include <luabind/luabind.hpp>

namespace Wyrmhollow {

luabind::scope bindScoreGlobals()
{
    return luabind::def("setHighScoreServerAddress", &setHighScoreServerAddress);
}

luabind::scope bindScoreClasses()
{
    using namespace luabind;
    return class_<ScoreManager>("ScoreManager")
        .def("addPoints", &ScoreManager::addPoints)
        .def("addKills", &ScoreManager::addKills);
}

void fillScoreInstanceFields(lua_State* state)
{
    luabind::globals(state)["ScoreManager"]["instance"] = &ScoreManager::getSingleton();
}

} // namespace Wyrmhollow
