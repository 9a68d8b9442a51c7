// The weapon bar drawn into the game window under Xvfb, checked by pixels
// and texts.
#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/NotificationService.h"
#include "core/SettingsStore.h"
#include "gui/GUIManager.h"
#include "gui/TextElement.h"
#include "tests/support/WindowedOgre.h"
#include "tests/world/ItemTestObjects.h"
#include "world/BulletTypes.h"
#include "world/CurrentGameState.h"
#include "world/GameStates.h"
#include "world/Inventory.h"
#include "world/WeaponInventory.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

const int Width = 1024, Height = 768;
// The bar's top is 90 pixels above the bottom, 678 for height 768. Every probe is an offset from
// it.
const int BarY = Height - 90;
// Colours are packed as red, green and blue bytes from high to low, the same packing countNear
// uses.
const unsigned PistolPlate = 0x8C8C96, MinePlate = 0xA08C28, GrenadePlate = 0x5A6E32, Marker = 0xFFD200;

// Compares the three low bytes one by one, allowing up to 3 per channel. For example, 0x8F8993 is
// near 0x8C8C96, but 0x908C96 is not, because red is off by 4. Bits above 24 are ignored.
bool near(unsigned pixel, unsigned colour)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int((pixel >> shift) & 0xFF), b = int((colour >> shift) & 0xFF);
        if (std::abs(a - b) > 3)
            return false;
    }
    return true;
}

class WeaponBarRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ogre_.addCoreMedia();
        ogre_.sceneManager();
        // The settings get the same 1024 by 768 as the window before the GUI manager is
        // initialised.
        SettingsStore::getSingleton().setValue("ScreenWidth", Width);
        SettingsStore::getSingleton().setValue("ScreenHeight", Height);
        GUIManager::getSingleton().init();
        hero_ = ObjectManager::getSingleton().createObject();
        hero_->setAttribute(AttrHasWeaponInventory, true, false);
        ObjectManager::getSingleton().registerToComponents(hero_, {"Inventory"});
    }
    void TearDown() override
    {
        // The game state is set through a static call, so it is put back to the main menu rather
        // than left at the last frame's state.
        CurrentGameState::set(GAMESTATE_MAINMENU);
        ObjectManager::destroySingleton();
        ComponentManager::destroySingleton();
        NotificationService::destroySingleton();
        GUIManager::destroySingleton();
    }

    // Sets the state, runs the Inventory component and the GUI once each, then renders, so the
    // window shows what that state draws.
    void frame(int state)
    {
        CurrentGameState::set(state);
        ComponentManager::getSingleton().getComponent("Inventory")->runUpdate(Ogre::FrameEvent());
        GUIManager::getSingleton().update(Ogre::FrameEvent());
        ogre_.renderFrame();
    }

    // Pixels of the box near the colour.
    int countNear(int x0, int y0, int x1, int y1, unsigned colour)
    {
        // Copies the whole window into a 3-byte RGB image stored row by row, Width pixels per row.
        // It counts the pixels in [x0, x1) × [y0, y1) that near accepts.
        Ogre::Image image;
        image.create(Ogre::PF_BYTE_RGB, Width, Height);
        ogre_.window()->copyContentsToMemory(image.getPixelBox(), image.getPixelBox());
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Ogre::uchar* p = image.getData() + 3 * (size_t(y) * Width + x);
                if (near((unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2], colour))
                    ++count;
            }
        return count;
    }

    WindowedOgre ogre_{Width, Height};
    GameObject* hero_ = nullptr;
};

} // namespace

TEST_F(WeaponBarRenderTest, TheBarShowsIconsMarkerAndTextsInPlayAndNothingInTheMenu)
{
    Inventory* inventory = hero_->getAttribute<Inventory*>(AttrInventory);
    inventory->pickupItem(makeWeapon("Pistol 9mm", BULLET_9MM, 7, 12));
    inventory->pickupItem(makeWeapon("Mine", BULLET_MINE, 1, 1));
    inventory->pickupItem(makeWeapon("Grenade", BULLET_GRENADE, 1, 1));
    // Index 9 makes the mine current, as the marker check below expects.
    hero_->getAttribute<WeaponInventory*>(AttrWeaponInventory)->selectWeapon(9);

    frame(GAMESTATE_RUNNING);
    // Each plate probe is one pixel a few pixels inside an icon. On failure, the pistol probe
    // prints the pixel in hex.
    EXPECT_TRUE(near(ogre_.pixel(86 + 6, BarY + 4), PistolPlate)) << std::hex << ogre_.pixel(92, BarY + 4);
    EXPECT_TRUE(near(ogre_.pixel(559 + 4, BarY + 4), MinePlate));
    EXPECT_TRUE(near(ogre_.pixel(529 + 4, BarY + 4), GrenadePlate)) << "the grenades' icon";
    EXPECT_TRUE(near(ogre_.pixel(558 + 15, BarY + 28 + 4), Marker)) << "the mine is current";
    // A strip 30 pixels wide around the pistol's centre at 101, in the marker row, must have no
    // marker-coloured pixels.
    EXPECT_EQ(countNear(86 + 15 - 15, BarY + 28, 86 + 15 + 15, BarY + 36, Marker), 0)
        << "no marker under the pistol";
    EXPECT_EQ(countNear(30, BarY, 30 + 46, BarY + 26, 0x3C9A3C) +
                  countNear(126, BarY, 126 + 63, BarY + 26, 0x8B5A2B),
              0)
        << "empty slots show no icon";
    // The clip text is the clip over the clip size, 7 and 12 from makeWeapon.
    EXPECT_EQ(GUIManager::getSingleton().getTextElement("ClipText_Pistol 9mm")->getText(), "7/12");
    EXPECT_GT(countNear(86, BarY + 44, 86 + 30, BarY + 56, 0xFFFFFF), 5) << "the clip text";
    EXPECT_GT(countNear(30, BarY + 63, 400, BarY + 76, 0xFFFFFF), 50) << "the ammunition line";

    // In the main menu, the strip from five pixels above the bar to the bottom must hold none of
    // the bar's colours, white included.
    frame(GAMESTATE_MAINMENU);
    EXPECT_EQ(countNear(0, BarY - 5, Width, Height, PistolPlate), 0);
    EXPECT_EQ(countNear(0, BarY - 5, Width, Height, MinePlate), 0);
    EXPECT_EQ(countNear(0, BarY - 5, Width, Height, GrenadePlate), 0);
    EXPECT_EQ(countNear(0, BarY - 5, Width, Height, Marker), 0);
    EXPECT_EQ(countNear(0, BarY - 5, Width, Height, 0xFFFFFF), 0);
}
