#include "graphics/DeferredShadingSystem.h"
#include "graphics/PointLight.h"
#include "tests/graphics/DeferredScene.h"

#include <Ogre.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::DeferredScene;
using namespace Wyrmhollow::Testing;

namespace {

struct SystemGuard {
    ~SystemGuard() { DeferredShadingSystem::destroySingleton(); }
};

} // namespace

TEST(DeferredShadingScreens, SaveForInspection)
{
    DeferredScene scene;
    SystemGuard guard;
    DeferredShadingSystem* system = DeferredShadingSystem::getSingleton();
    system->setCamera(scene.camera());
    PointLight* light = system->createLight(60, false);
    light->setDiffuseColour(Ogre::ColourValue(1, 0.2f, 0.2f));
    scene.createNode(Ogre::Vector3(0, 15, 0))->attachObject(light);
    const char* names[] = {"lit.png", "colour.png", "normals.png", "depth.png"};
    for (int mode = 0; mode < 4; ++mode) {
        system->setMode(mode);
        scene.ogre().renderFrame();
        scene.ogre().renderFrame();
        scene.ogre().saveScreenshot(names[mode]);
    }
    EXPECT_EQ(scene.errors(), "");
}
