#pragma once
#include "tests/platform/TestFiles.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"

#include <initializer_list>
#include <utility>
#include <string>

struct lua_State;

namespace Wyrmhollow::Testing {

// Ogre without a window plus a folder of script files (written by the test)
// as the group "Kestrun"; the script host is built on the first host() and
// destroyed with this object.
class ScriptTestHost
{
public:
    // files: name -> Lua source text.
    using Files = std::initializer_list<std::pair<std::string, std::string>>;
    ScriptTestHost() : ScriptTestHost(Files{}) {}
    explicit ScriptTestHost(Files files);
    ~ScriptTestHost();
    ScriptTestHost(const ScriptTestHost&) = delete;
    ScriptTestHost& operator=(const ScriptTestHost&) = delete;

    HeadlessOgre& ogre() { return ogre_; }
    LogCapture& gameLog() { return ogre_.gameLog(); }
    lua_State* state();

    // Runs Lua source in the host's state; returns the error text, or ""
    // when it ran. The stack is left as it was.
    std::string run(const std::string& code);
    // The value of a Lua expression, as a number / as text (tostring).
    double number(const std::string& expression);
    std::string text(const std::string& expression);

    // The log lines that start with the text.
    size_t linesStartingWith(const std::string& start);

private:
    HeadlessOgre ogre_;
    TempFolder folder_;
};

} // namespace Wyrmhollow::Testing
