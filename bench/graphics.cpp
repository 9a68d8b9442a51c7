// Frame time of the deferred lighting at 1024 x 768 under Xvfb: no point
// lights, then 50 and 200 of a small and of a large radius, as medians and as
// ratios against the frame without lights; then the frame of 50 lights before
// and after many short-lived ones.
#include "graphics/DeferredShadingSystem.h"
#include "graphics/PointLight.h"
// The test scene: ground plane, boxes and sky, with the game's media.
#include "tests/support/DeferredScene.h"

#include <Ogre.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::DeferredScene;

namespace {

const int WarmUpFrames = 10;
const int MeasuredFrames = 60;

double medianFrameMs(DeferredScene& scene)
{
    Ogre::Root* root = scene.ogre().root();
    for (int i = 0; i < WarmUpFrames; ++i)
        root->renderOneFrame();
    std::vector<double> times;
    Ogre::Timer timer;
    for (int i = 0; i < MeasuredFrames; ++i) {
        timer.reset();
        root->renderOneFrame();
        times.push_back(timer.getMicroseconds() / 1000.0);
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// A fresh deferred system with the given lights spread over the ground.
double measure(DeferredScene& scene, int count, float radius)
{
    DeferredShadingSystem::destroySingleton();
    DeferredShadingSystem* system = &DeferredShadingSystem::getSingleton();
    system->setCamera(scene.camera());
    const int side = std::max(1, int(std::ceil(std::sqrt(double(count)))));
    for (int i = 0; i < count; ++i) {
        PointLight* light = system->createLight(radius, false);
        light->setDiffuseColour(Ogre::ColourValue(0.3f, 0.25f, 0.2f));
        light->setAttenuation(1, 0.02f, 0);
        const float x = -90 + 180.0f * (i % side + 0.5f) / side;
        const float z = -90 + 180.0f * (i / side + 0.5f) / side;
        scene.createNode(Ogre::Vector3(x, 4, z))->attachObject(light);
    }
    return medianFrameMs(scene);
}

} // namespace

int main()
{
    DeferredScene scene(1024, 768);
    const double none = measure(scene, 0, 1);
    std::printf("deferred lighting at 1024x768, median of %d frames\n", MeasuredFrames);
    std::printf("%-24s %10s %10s %14s\n", "lights", "ms/frame", "ratio", "ms per light");
    std::printf("%-24s %10.2f %10.2f %14s\n", "none", none, 1.0, "-");
    struct Row {
        const char* name;
        int count;
        float radius;
    };
    const Row rows[] = {{"50 small (radius 5)", 50, 5},     {"200 small (radius 5)", 200, 5},
                        {"50 large (radius 60)", 50, 60},   {"200 large (radius 60)", 200, 60}};
    for (const Row& row : rows) {
        const double ms = measure(scene, row.count, row.radius);
        std::printf("%-24s %10.2f %10.2f %14.4f\n", row.name, ms, ms / none,
                    (ms - none) / row.count);
    }

    // A session of short-lived lights: 50 small lights shine while 5,000
    // others come and go; the frame must cost what it did before them.
    const double before = measure(scene, 50, 5);
    DeferredShadingSystem* system = &DeferredShadingSystem::getSingleton();
    Ogre::SceneNode* node = scene.createNode(Ogre::Vector3(0, 4, 0));
    for (int i = 0; i < 5000; ++i) {
        PointLight* light = system->createLight(5, false);
        node->attachObject(light);
        if (i % 100 == 0)
            scene.ogre().root()->renderOneFrame();
        system->destroyLight(light);
    }
    const double after = medianFrameMs(scene);
    std::printf("50 small lights: %.2f ms/frame before and %.2f ms/frame after 5,000 "
                "short-lived lights (%zu lights held)\n",
                before, after, system->getLightCount());
    DeferredShadingSystem::destroySingleton();
    return 0;
}
