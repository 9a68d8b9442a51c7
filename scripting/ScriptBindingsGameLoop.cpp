// The game loop and the keyboard and mouse control for scripts.
#include "components/KeyboardControlComponent.h"
#include "components/MouseControlComponent.h"
#include "core/GameLoopControl.h"
#include "core/GameObject.h"
#include "scripting/ScriptInterface.h"

#include <luabind/luabind.hpp>

namespace Wyrmhollow {

luabind::scope bindGameLoop()
{
    using namespace luabind;
    // GameLoopControl appears to scripts as "GameLoop", without a constructor; its four methods
    // are bound as member pointers, so their argument types come from GameLoopControl.
    return class_<GameLoopControl>("GameLoop")
        .def("startGame", &GameLoopControl::startGame)
        .def("showMainMenu", &GameLoopControl::showMainMenu)
        .def("setNextState", &GameLoopControl::setNextState)
        .def("setNextMenuState", &GameLoopControl::setNextMenuState);
}

luabind::scope bindKeyboardControl()
{
    using namespace luabind;
    return class_<KeyboardControlComponent>("KeyboardControlComponent")
        .def("setControlledGameObject", &KeyboardControlComponent::setControlledGameObject);
}

// Like the keyboard component, it exposes setControlledGameObject and has no constructor; only the
// mouse component also offers rayCast.
luabind::scope bindMouseControl()
{
    using namespace luabind;
    return class_<MouseControlComponent>("MouseControlComponent")
        .def("setControlledGameObject", &MouseControlComponent::setControlledGameObject)
        .def("rayCast", &MouseControlComponent::rayCast);
}

} // namespace Wyrmhollow
