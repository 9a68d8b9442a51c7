// The table "enum": the integer constants the scripts read by name.
#include "scripting/ScriptEnumGroups.h"
#include "scripting/ScriptInterface.h"

#include <lua.hpp>

#include <string>
#include <vector>

namespace Wyrmhollow {

namespace {

struct EnumConstant
{
    std::string name;
    int value;
};

#define WH_ENUM_TABLE_ENTRY(name, value) {#name, static_cast<int>(value)},
#define WH_ENUM_TABLE_GROUP(list, prefix) appendGroup(constants, prefix, {list(WH_ENUM_TABLE_ENTRY)});

void appendGroup(std::vector<EnumConstant>& constants, const std::string& prefix,
                 std::vector<EnumConstant> group)
{
    for (EnumConstant& constant : group)
        constants.push_back({prefix + constant.name, constant.value});
}

// In registration order.
const std::vector<EnumConstant>& enumConstants()
{
    static const std::vector<EnumConstant> table = [] {
        std::vector<EnumConstant> constants;
        WH_SCRIPT_ENUM_GROUPS(WH_ENUM_TABLE_GROUP)
        return constants;
    }();
    return table;
}

#undef WH_ENUM_TABLE_GROUP
#undef WH_ENUM_TABLE_ENTRY

} // namespace

int enumConstantCount()
{
    return static_cast<int>(enumConstants().size());
}

// A plain Lua table, so that a name it does not hold reads as nil.
void registerEnumTable(lua_State* state)
{
    lua_createtable(state, 0, enumConstantCount());
    for (const EnumConstant& constant : enumConstants()) {
        lua_pushinteger(state, constant.value);
        lua_setfield(state, -2, constant.name.c_str());
    }
    lua_setglobal(state, "enum");
}

} // namespace Wyrmhollow
