#pragma once
#include <string>

namespace Wyrmhollow {

class GameObject;

// What the object manager needs of the script host: the object that the
// script function "Create_" + type makes. The script host implements it and
// announces itself to ObjectManager while it exists.
class CreateScriptCaller
{
public:
    virtual ~CreateScriptCaller() = default;

    // The object the script returns, or null (the host logs why).
    virtual GameObject* callCreateScript(const std::string& type) = 0;
};

} // namespace Wyrmhollow
