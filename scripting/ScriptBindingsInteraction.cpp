// Interactions and interaction lists for scripts.
#include "core/GameObject.h"
#include "core/Exceptions.h"
#include "scripting/ScriptInterface.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"

#include <luabind/adopt_policy.hpp>

namespace Wyrmhollow {

namespace {

// The list takes the interaction over from the script. An interaction that
// the list holds already would be deleted twice, so it is refused.
void appendInteraction(InteractionList& list, Interaction* interaction)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.get(i) == interaction)
            throwOgreException(0, "The interaction '" + interaction->getAction() +
                                      "' is in this list already", "InteractionList");
    }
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
