// Interactions and interaction lists for scripts.
#include "core/Exceptions.h"
#include "core/GameObject.h"
#include "scripting/ScriptInterface.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"

#include <luabind/adopt_policy.hpp>
#include <luabind/luabind.hpp>

namespace Wyrmhollow {

namespace {

// The list takes the interaction over from the script (the list refuses one
// that a list owns already).
void appendInteraction(InteractionList& list, Interaction* interaction)
{
    list.add(interaction);
}

} // namespace

luabind::scope bindInteractions()
{
    using namespace luabind;
    return class_<Interaction>("Interaction")
               .def(constructor<GameObject*, GameObject*, const std::string&>())
               .def("getSource", &Interaction::getSource)
               .def("getTarget", &Interaction::getTarget)
               .def("getAction", &Interaction::getAction),
           class_<InteractionList>("InteractionList")
               .def("add", &appendInteraction, adopt(_2))
               .def("at", &appendInteraction, adopt(_2))
               .def("size", &InteractionList::size)
               .def("clear", &InteractionList::clear);
}

} // namespace Wyrmhollow
