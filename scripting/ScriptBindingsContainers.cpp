// The text and text-list containers for scripts.
#include "scripting/ScriptInterface.h"

#include <luabind/luabind.hpp>

#include <string>

namespace Wyrmhollow {

namespace {

// Wrapped because std::vector::push_back is overloaded, so its member address cannot be taken
// directly.
void pushBackText(std::vector<std::string>& list, const std::string& text)
{
    list.push_back(text);
}

} // namespace

luabind::scope bindStdString()
{
    using namespace luabind;
    // Only the default constructor is bound; no string methods are exposed.
    return class_<std::string>("stdstring").def(constructor<>());
}

luabind::scope bindStringVector()
{
    using namespace luabind;
    return class_<std::vector<std::string>>("stringvector")
        .def(constructor<>())
        .def("push_back", &pushBackText);
}

} // namespace Wyrmhollow
