#include "ai/PathManager.h"
#include "tests/scripting/ScriptTestHost.h"

#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ScriptTestHost;

namespace {

TEST(PathManagerBinding, ScriptsReachTheOnePathManagerAndItsDebuggingAids)
{
    ScriptTestHost host;
    EXPECT_EQ(host.text("PathManager.instance ~= nil"), "true");
    // Nothing is drawn before a graph exists; the calls must still be accepted.
    EXPECT_EQ(host.run("PathManager.instance:doTest2(3, 4) PathManager.instance:doTest(10, 20)"), "");
    EXPECT_NE(host.run("PathManager.instance:doTest('a')").find("No matching overload found"),
              std::string::npos);
    EXPECT_EQ(host.run("PathManager.instance:setCamera(nil)"), "");
    Ogre::Vector3 point;
    EXPECT_FALSE(PathManager::getSingleton().pickGroundPoint(1, 1, point)); // camera cleared
    PathManager::destroySingleton();
}

} // namespace
