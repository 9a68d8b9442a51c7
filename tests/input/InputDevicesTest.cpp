// The keyboard and mouse components on a real window: keys and clicks made
// with xdotool reach them through their OIS devices.
#include "components/CameraComponent.h"
#include "components/KeyboardControlComponent.h"
#include "components/MouseControlComponent.h"
#include "core/ComponentManager.h"
#include "core/NotificationService.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "core/SettingsStore.h"
#include "graphics/DeferredShadingSystem.h"
#include "tests/input/RecordingLoop.h"
#include "tests/support/WindowedOgre.h"

#include <OgreFrameListener.h>
#include <OgreDataStream.h>
#include <OgreCamera.h>
#include <OgreImage.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreRenderWindow.h>
#include <OgreViewport.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

class InputDevicesTest : public ::testing::Test
{
protected:
    InputDevicesTest()
    {
        SettingsStore::getSingleton().read("no-settings-here.cfg");
        ComponentManager::createSingleton(
            {new KeyboardControlComponent(), new CameraComponent(), new MouseControlComponent()});
        ogre_.window()->getCustomAttribute("WINDOW", &windowId_);
    }
    ~InputDevicesTest() override
    {
        ObjectManager::destroySingleton();
        ComponentManager::destroySingleton();
        NotificationService::destroySingleton();
        DeferredShadingSystem::destroySingleton();
    }

    static void xdotool(const std::string& arguments)
    {
        // --sync waits for the window for ever when another window keeps the focus.
        ASSERT_EQ(std::system(("timeout 60 xdotool " + arguments).c_str()), 0) << arguments;
    }
    // Makes the input with xdotool and runs input frames until the loop got
    // a request. Other windows on the same display may take the pointer or
    // the focus for a moment, so the input is made again a few times; on a
    // busy machine an earlier input may arrive together with a later one, so
    // each input made may have led to a request.
    void inputUntilRequested(const std::string& input)
    {
        const std::string window = std::to_string(windowId_);
        for (int attempt = 0; attempt < 5 && loop_.requests.empty(); ++attempt) {
            xdotool("windowraise " + window + " windowfocus --sync " + window);
            xdotool(input);
            ++inputsMade_;
            frameUntilRequested();
        }
    }
    // The loop got at least one request, and no other than `request`.
    void expectOnly(const std::string& request) const
    {
        ASSERT_FALSE(loop_.requests.empty());
        EXPECT_LE(loop_.requests.size(), static_cast<size_t>(inputsMade_));
        for (const std::string& made : loop_.requests)
            EXPECT_EQ(made, request);
    }
    // Runs input frames until the loop got a request, for at most half a
    // minute by the clock: a busy machine delivers late, not never.
    void frameUntilRequested()
    {
        Ogre::FrameEvent evt{};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (loop_.requests.empty() && std::chrono::steady_clock::now() < end) {
            ComponentManager::getSingleton().getComponent("KeyboardControl")->update(evt);
            ComponentManager::getSingleton().getComponent("MouseControl")->update(evt);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    WindowedOgre ogre_{320, 240};
    RecordingLoop loop_;
    unsigned long windowId_ = 0;
    int inputsMade_ = 0;
};

} // namespace

TEST_F(InputDevicesTest, ARealKeyPressReachesTheKeyboard)
{
    loop_.state = GAMESTATE_PAUSED;
    inputUntilRequested("key Escape");
    expectOnly(next(GAMESTATE_RUNNING));
}

TEST_F(InputDevicesTest, ARealClickOnTheReadyScreenReachesTheMouse)
{
    loop_.state = GAMESTATE_INFOSCREEN_READY;
    inputUntilRequested("mousemove --window " + std::to_string(windowId_) + " 100 80 click 1");
    expectOnly(next(GAMESTATE_STARTING));
}

TEST_F(InputDevicesTest, F12SavesTheWindowAsAPicture)
{
    ogre_.viewport()->setBackgroundColour(Ogre::ColourValue(1, 0, 0));
    ogre_.renderFrame();
    loop_.state = GAMESTATE_RUNNING;
    auto* keyboard = ComponentManager::getSingleton().findComponent<KeyboardControlComponent>("KeyboardControl");
    keyboard->keyPressed(OIS::KeyEvent(nullptr, OIS::KC_F12, 0));

    std::string saved;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().rfind("Screenshot", 0) == 0 &&
            entry.path().extension() == ".png")
            saved = entry.path().string();
    ASSERT_FALSE(saved.empty());
    std::ifstream file(saved, std::ios::binary);
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(&file, false));
    Ogre::Image picture;
    picture.load(stream, "png");
    file.close();
    std::filesystem::remove(saved);
    EXPECT_EQ(picture.getWidth(), 320u);
    EXPECT_EQ(picture.getHeight(), 240u);
    const Ogre::ColourValue colour = picture.getColourAt(160, 120, 0);
    EXPECT_NEAR(colour.r, 1.0f, 0.02f);
    EXPECT_NEAR(colour.g, 0.0f, 0.02f);
}

TEST_F(InputDevicesTest, TheActiveCameraYawTurnsTheHeroDirection)
{
    Ogre::Camera* camera = ogre_.camera();
    Ogre::SceneNode* node = ogre_.sceneManager()->getRootSceneNode()->createChildSceneNode();
    camera->detachFromParent();
    node->attachObject(camera);
    node->yaw(Ogre::Degree(90));
    ogre_.addCoreMedia();
    ComponentManager::getSingleton().findComponent<CameraComponent>("Camera")->setActiveCamera(camera);

    GameObject* hero = ObjectManager::getSingleton().createObject();
    hero->setAttribute(AttrKeyboardControlScheme, std::string("Character"), false);
    ObjectManager::getSingleton().registerToComponents(hero, {"KeyboardControl"});
    auto* keyboard = ComponentManager::getSingleton().findComponent<KeyboardControlComponent>("KeyboardControl");
    keyboard->setControlledGameObject(hero->getID());
    loop_.state = GAMESTATE_RUNNING;
    keyboard->injectKeyHeld(OIS::KC_W, true);
    keyboard->update(Ogre::FrameEvent{});

    // Forward (-z) turned 90 degrees to the left is -x.
    const Ogre::Vector3 velocity = hero->getAttribute<Ogre::Vector3>(AttrVelocity);
    EXPECT_NEAR(velocity.x, -1.0f, 1e-4f);
    EXPECT_NEAR(velocity.z, 0.0f, 1e-4f);
    EXPECT_EQ(hero->getAttribute<int>(AttrTargetSpeed), 2);
}
