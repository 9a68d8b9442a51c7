#include "scripting/ScriptObjectOwnership.h"

#include "core/GameObject.h"
#include "core/ObjectManager.h"

#include <lua.hpp>
#include <luabind/adopt_policy.hpp>
#include <luabind/luabind.hpp>

#include <stdexcept>

namespace Wyrmhollow {

GameObject* takeOverScriptObject(lua_State* state, int index)
{
    luabind::detail::pointer_converter converter;
    if (converter.match(state, LUABIND_DECORATE_TYPE(GameObject*), index) < 0)
        throw std::invalid_argument("a GameObject or nil was expected");
    GameObject* object = converter.apply(state, LUABIND_DECORATE_TYPE(GameObject*), index);
    if (!object)
        return nullptr;
    ObjectManager& objects = ObjectManager::getSingleton();
    if (objects.findObject(object->getID()) == object)
        return object;
    if (!objects.canAdopt(object))
        objects.adoptObject(object); // throws: the id is taken
    try {
        // luabind's own adoption: Lua's userdata lets go of the object.
        luabind::detail::adopt_pointer<void, luabind::detail::lua_to_cpp> adopt;
        adopt.match(state, LUABIND_DECORATE_TYPE(GameObject*), index);
        adopt.apply(state, LUABIND_DECORATE_TYPE(GameObject*), index);
    } catch (const std::runtime_error&) {
        // Not Lua's (an engine object outside the table): nothing to take over.
        return object;
    }
    objects.adoptObject(object);
    return object;
}

} // namespace Wyrmhollow
