// Ogre's Vector2 and Vector3 for scripts, and the constants of the math
// classes. Ogre keeps most vector members in a templated base whose
// parameter types luabind cannot match, so every member goes through a small
// function with the plain vector types.
#include "scripting/ScriptInterface.h"

#include <OgreMath.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>
#include <lua.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include <cstring>
#include <vector>

namespace Wyrmhollow {

namespace {

using Ogre::Radian;
using Ogre::Vector2;
using Ogre::Vector3;

// These templates are shared by Vector2 and Vector3 through their x and y fields. z exists only on
// Vector3, so setZ and getZ are plain functions.
template <class V> void setX(V& v, float value) { v.x = value; }
template <class V> void setY(V& v, float value) { v.y = value; }
template <class V> float getX(const V& v) { return v.x; }
template <class V> float getY(const V& v) { return v.y; }
void setZ(Vector3& v, float value) { v.z = value; }
float getZ(const Vector3& v) { return v.z; }

// length is the square root of squaredLength: for (3, 4) that is 5 against 25.
template <class V> float vectorLength(const V& v) { return v.length(); }
template <class V> float vectorSquaredLength(const V& v) { return v.squaredLength(); }
template <class V> bool vectorIsZeroLength(const V& v) { return v.isZeroLength(); }
template <class V> float vectorDotProduct(const V& v, const V& other) { return v.dotProduct(other); }
// Raises each component to the larger of the pair, in place: (1, 5) with (3, 2) becomes (3, 5).
// makeFloor keeps the smaller value instead, giving (1, 2).
template <class V> void vectorMakeCeil(V& v, const V& other) { v.makeCeil(other); }
template <class V> void vectorMakeFloor(V& v, const V& other) { v.makeFloor(other); }
template <class V> V vectorMidPoint(const V& v, const V& other) { return v.midPoint(other); }
// Changes v in place and returns the length it had before: (3, 4) becomes (0.6, 0.8) and 5 comes
// back.
template <class V> float vectorNormalise(V& v) { return v.normalise(); }
template <class V> V vectorNormalisedCopy(const V& v) { return v.normalisedCopy(); }
template <class V> V vectorPerpendicular(const V& v) { return v.perpendicular(); }
// Returns v - 2 (v·normal) normal, so normal should be unit length. For example, (1, -1) reflected
// on (0, 1) gives (1, 1).
template <class V> V vectorReflect(const V& v, const V& normal) { return v.reflect(normal); }

// The 2D cross product is a number, x·other.y − y·other.x. So (1, 0) with (0, 1) gives 1, and the
// reverse order gives −1.
float crossProduct2(const Vector2& v, const Vector2& other) { return v.crossProduct(other); }
// The angle comes as a plain number taken as radians. The Vector3 form differs: it takes a Radian
// object and an up vector.
Vector2 randomDeviant2(const Vector2& v, float angle) { return v.randomDeviant(Radian(angle)); }

// Sums the absolute products per component, |x·ox| + |y·oy| + |z·oz|. So (1, −1, 0) with (1, 1, 0)
// gives 2, where dotProduct gives 0.
float absDotProduct3(const Vector3& v, const Vector3& other) { return v.absDotProduct(other); }
Vector3 crossProduct3(const Vector3& v, const Vector3& other) { return v.crossProduct(other); }
// True when the angle between the two directions is at most tolerance; the lengths do not matter.
bool directionEquals3(const Vector3& v, const Vector3& other, const Radian& tolerance)
{
    return v.directionEquals(other, tolerance);
}
float distance3(const Vector3& v, const Vector3& other) { return v.distance(other); }
// fallback is the axis used when the two vectors point in opposite directions, where the turn axis
// is otherwise undefined.
Ogre::Quaternion getRotationTo3(const Vector3& v, const Vector3& destination, const Vector3& fallback)
{
    return v.getRotationTo(destination, fallback);
}
// positionCloses scales tolerance by the vectors' squared lengths, so the test is relative.
// positionEquals compares each component against tolerance directly.
bool positionCloses3(const Vector3& v, const Vector3& other, float tolerance)
{
    return v.positionCloses(other, tolerance);
}
bool positionEquals3(const Vector3& v, const Vector3& other, float tolerance)
{
    return v.positionEquals(other, tolerance);
}
Vector3 randomDeviant3(const Vector3& v, const Radian& angle, const Vector3& up)
{
    return v.randomDeviant(angle, up);
}
float squaredDistance3(const Vector3& v, const Vector3& other) { return v.squaredDistance(other); }

} // namespace

luabind::scope bindVectors()
{
    using namespace luabind;
    // Both the def_readwrite fields and the setX/getX functions are bound, so v.x = 1 and
    // v:setX(1) do the same. The vector-by-vector product works per component: Vector2(2, 3) *
    // Vector2(4, 5) gives (8, 15).
    return class_<Vector2>("Vector2")
               .def_readwrite("x", &Vector2::x)
               .def_readwrite("y", &Vector2::y)
               .def("setX", &setX<Vector2>)
               .def("setY", &setY<Vector2>)
               .def("getX", &getX<Vector2>)
               .def("getY", &getY<Vector2>)
               .def(constructor<>())
               .def(constructor<const Vector2&>())
               .def(constructor<float, float>())
               .def(const_self + other<const Vector2&>())
               .def(const_self - other<const Vector2&>())
               .def(const_self * other<const Vector2&>())
               .def(const_self * float())
               .def("crossProduct", &crossProduct2)
               .def("dotProduct", &vectorDotProduct<Vector2>)
               .def("isZeroLength", &vectorIsZeroLength<Vector2>)
               .def("length", &vectorLength<Vector2>)
               .def("makeCeil", &vectorMakeCeil<Vector2>)
               .def("makeFloor", &vectorMakeFloor<Vector2>)
               .def("midPoint", &vectorMidPoint<Vector2>)
               .def("normalise", &vectorNormalise<Vector2>)
               .def("nornaliseCopy", &vectorNormalisedCopy<Vector2>)
               .def("perpendicular", &vectorPerpendicular<Vector2>)
               .def("randomDeviant", &randomDeviant2)
               .def("reflect", &vectorReflect<Vector2>)
               .def("squaredLength", &vectorSquaredLength<Vector2>),
           class_<Vector3>("Vector3")
               .def_readwrite("x", &Vector3::x)
               .def_readwrite("y", &Vector3::y)
               .def_readwrite("z", &Vector3::z)
               .def("setX", &setX<Vector3>)
               .def("setY", &setY<Vector3>)
               .def("setZ", &setZ)
               .def("getX", &getX<Vector3>)
               .def("getY", &getY<Vector3>)
               .def("getZ", &getZ)
               .def(constructor<>())
               .def(constructor<const Vector3&>())
               .def(constructor<float, float, float>())
               .def("absDotProduct", &absDotProduct3)
               .def("crossProduct", &crossProduct3)
               .def("directionEquals", &directionEquals3)
               .def("distance", &distance3)
               .def("dotProduct", &vectorDotProduct<Vector3>)
               .def("getRotationTo", &getRotationTo3)
               .def("isZeroLength", &vectorIsZeroLength<Vector3>)
               .def("length", &vectorLength<Vector3>)
               .def("makeCeil", &vectorMakeCeil<Vector3>)
               .def("makeFloor", &vectorMakeFloor<Vector3>)
               .def("midPoint", &vectorMidPoint<Vector3>)
               .def("normalise", &vectorNormalise<Vector3>)
               .def("nornaliseCopy", &vectorNormalisedCopy<Vector3>)
               .def("perpendicular", &vectorPerpendicular<Vector3>)
               .def("positionCloses", &positionCloses3)
               .def("positionEquals", &positionEquals3)
               .def("randomDeviant", &randomDeviant3)
               .def("reflect", &vectorReflect<Vector3>)
               .def("squaredDistance", &squaredDistance3)
               .def("squaredLength", &vectorSquaredLength<Vector3>)
               .def(const_self + other<const Vector3&>())
               .def(const_self - other<const Vector3&>())
               .def(const_self * other<const Vector3&>())
               .def(const_self * float())
               .def(tostring(const_self));
}

namespace {

// The constants of one class: copies of Ogre's, made at registration.
template <class T>
struct ClassConstants
{
    // Entry names point at the string literals in registerMathConstants, so they stay valid for
    // the whole program.
    struct Entry
    {
        const char* name;
        T value;
    };
    std::vector<Entry> entries;

    // A linear strcmp search where the first match wins. It returns a pointer into entries, valid
    // while entries is unchanged, and null for an unknown name.
    const T* find(const char* name) const
    {
        for (const Entry& entry : entries)
            if (std::strcmp(entry.name, name) == 0)
                return &entry.value;
        return nullptr;
    }
};

// __index of a class's table of statics: each read of a constant is a fresh
// copy, so a script that changes what it read (v.x = 1, v:setX(1)) changes
// its own value, never the constant. Upvalue 1: the ClassConstants.
template <class T>
int readConstant(lua_State* state)
{
    const auto* constants = static_cast<const ClassConstants<T>*>(lua_touserdata(state, lua_upvalueindex(1)));
    // Only string keys are looked up, and any other key gives nil. lua_tostring is never called on
    // a number, which would turn it into a string in place.
    const char* name = lua_type(state, 2) == LUA_TSTRING ? lua_tostring(state, 2) : nullptr;
    const T* value = name ? constants->find(name) : nullptr;
    if (!value) {
        lua_pushnil(state);
        return 1;
    }
    luabind::detail::convert_to_lua(state, *value);
    return 1;
}

// __newindex of the classes: an assignment to a constant of the class is a
// Lua error; everything else goes on to luabind. Upvalues: luabind's (or the
// previous) __newindex, the class, the ClassConstants.
template <class T>
int refuseConstantAssignment(lua_State* state)
{
    // Only an assignment to the class object itself is checked. The userdata at index 1 is
    // compared with the class_rep address saved as upvalue 2, and the key must be a string.
    if (lua_touserdata(state, 1) == lua_touserdata(state, lua_upvalueindex(2)) &&
        lua_type(state, 2) == LUA_TSTRING) {
        const auto* constants = static_cast<const ClassConstants<T>*>(lua_touserdata(state, lua_upvalueindex(3)));
        if (constants->find(lua_tostring(state, 2))) {
            const auto* rep = static_cast<luabind::detail::class_rep*>(lua_touserdata(state, 1));
            // luaL_error does not return; the return only satisfies the signature. The message
            // reads, e.g., "Vector3.ZERO is a constant and can not be changed".
            return luaL_error(state, "%s.%s is a constant and can not be changed", rep->name(),
                              lua_tostring(state, 2));
        }
    }
    // Any other assignment is forwarded. The saved handler is moved below the original arguments
    // (class, key, value) and called with all of them, expecting no results.
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 0);
    return 0;
}

// Serves the constants from the class named `className`, read-only.
template <class T>
void installConstants(lua_State* state, const char* className, const ClassConstants<T>& constants)
{
    // Light userdata holds a plain void*, so the const is cast away, and both closures only read
    // through it. constants must outlive the Lua state, which the function statics in
    // registerMathConstants do.
    void* table = const_cast<ClassConstants<T>*>(&constants);
    lua_getglobal(state, className);
    auto* rep = static_cast<luabind::detail::class_rep*>(lua_touserdata(state, -1));
    // Pushes luabind's default table for the class, so the stack is now: class, default table.
    rep->get_default_table(state);
    lua_newtable(state);
    lua_pushlightuserdata(state, table);
    lua_pushcclosure(state, &readConstant<T>, 1);
    lua_setfield(state, -2, "__index");
    // The new table, with the reading closure as its __index, becomes the default table's
    // metatable and replaces any it had. Lua calls __index only for keys the table itself lacks.
    lua_setmetatable(state, -2);
    lua_pop(state, 1);
    lua_getmetatable(state, -1);
    // The class metatable's current __newindex stays on the stack as upvalue 1 of the new closure,
    // with rep and the constants as upvalues 2 and 3. A second install for the same class
    // therefore chains onto the first.
    lua_getfield(state, -1, "__newindex");
    lua_pushlightuserdata(state, rep);
    lua_pushlightuserdata(state, table);
    lua_pushcclosure(state, &refuseConstantAssignment<T>, 3);
    lua_setfield(state, -2, "__newindex");
    // Pops the class metatable and the class, leaving the stack as it was on entry.
    lua_pop(state, 2);
}

} // namespace

// Each constant is a copy of Ogre's, made now; scripts can not change it.
void registerMathConstants(lua_State* state)
{
    // Function statics, built on the first call and kept for the program's life, since the
    // installed closures hold their addresses.
    static const ClassConstants<Vector3> vectors{{{"ZERO", Vector3::ZERO},
                                                  {"UNIT_X", Vector3::UNIT_X},
                                                  {"UNIT_Y", Vector3::UNIT_Y},
                                                  {"UNIT_Z", Vector3::UNIT_Z},
                                                  {"UNIT_SCALE", Vector3::UNIT_SCALE},
                                                  {"NEGATIVE_UNIT_Y", Vector3::NEGATIVE_UNIT_Y}}};
    static const ClassConstants<Ogre::Quaternion> rotations{{{"IDENTITY", Ogre::Quaternion::IDENTITY}}};
    // Each install reads the class from the global of that name. bindVectors and bindRotationTypes
    // must therefore already be registered in this state.
    installConstants(state, "Vector3", vectors);
    installConstants(state, "Quaternion", rotations);
}

} // namespace Wyrmhollow
