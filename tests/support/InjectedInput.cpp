#include "tests/support/InjectedInput.h"

#include "components/KeyboardControlComponent.h"
#include "components/MouseControlComponent.h"
#include "core/ComponentManager.h"

namespace Wyrmhollow::Testing {

KeyboardControlComponent& keyboard()
{
    return *ComponentManager::getSingleton().findComponent<KeyboardControlComponent>("KeyboardControl");
}

MouseControlComponent& mouse()
{
    return *ComponentManager::getSingleton().findComponent<MouseControlComponent>("MouseControl");
}

void press(OIS::KeyCode key)
{
    keyboard().keyPressed(OIS::KeyEvent(nullptr, key, 0));
}

OIS::MouseEvent mouseAt(int x, int y)
{
    // An event refers to its state: the state outlives the call, until the
    // next one.
    static OIS::MouseState state;
    state = OIS::MouseState();
    state.width = 1280;
    state.height = 720;
    state.X.abs = x;
    state.Y.abs = y;
    return OIS::MouseEvent(nullptr, state);
}

} // namespace Wyrmhollow::Testing
