#pragma once
#include "core/CreateScriptCaller.h"

#include <string>

namespace Wyrmhollow {

// The script host's side of ObjectManager::createObject(type): calls
// "Create_" + type through ScriptManager, building the host (and everything
// its getter builds) on the first call when it does not exist yet.
class ScriptCreateCaller : public CreateScriptCaller
{
public:
    GameObject* callCreateScript(const std::string& type) override;
};

} // namespace Wyrmhollow
