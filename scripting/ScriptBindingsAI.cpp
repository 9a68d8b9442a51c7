// The navigation classes for scripts: the path manager's debugging aids.
#include "ai/PathManager.h"
#include "scripting/ScriptInterface.h"

#include <OgreCamera.h>

#include <luabind/luabind.hpp>

namespace Wyrmhollow {

luabind::scope bindPathManager()
{
    using namespace luabind;
    return class_<PathManager>("PathManager")
        .def("doTest", &PathManager::doTest)
        .def("setCamera", &PathManager::setCamera)
        .def("doTest2", &PathManager::doTest2);
}

} // namespace Wyrmhollow
