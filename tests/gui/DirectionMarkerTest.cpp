// Direction marker angle, placement and distance text, without any rendering.
#include "core/SettingsStore.h"
#include "gui/DirectionMarker.h"
#include "gui/GUIManager.h"
#include "gui/ImageElement.h"
#include "gui/TextElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

using namespace Wyrmhollow;

namespace {
// Single-precision pi from Ogre; every expected angle and the placement cases below are built from
// it.
const float Pi = Ogre::Math::PI;
}

// With the identity orientation the hero faces +Z: a target at +Z gives 0 and its height is
// ignored, while -X gives +pi/2 and +X gives -pi/2, so a positive angle turns towards -X.
TEST(DirectionMarker, AngleOfTheTargetFromTheHerosForwardAxis)
{
    struct Case
    {
        const char* what;
        Ogre::Quaternion orientation;
        Ogre::Vector3 target;
        float theta; // magnitude checked with the sign given
    };
    const Ogre::Quaternion none = Ogre::Quaternion::IDENTITY;
    // A 90-degree turn about +Y carries the forward +Z axis onto +X, so a target at +X is straight
    // ahead of the turned hero.
    const Ogre::Quaternion turned(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    const Case cases[] = {
        {"ahead", none, Ogre::Vector3(0, 0, 10), 0.0f},
        {"ahead and above", none, Ogre::Vector3(0, 50, 10), 0.0f},
        {"towards -x", none, Ogre::Vector3(-10, 0, 0), Pi / 2},
        {"towards +x", none, Ogre::Vector3(10, 0, 0), -Pi / 2},
        {"diagonal", none, Ogre::Vector3(-10, 0, 10), Pi / 4},
        {"turned hero, target ahead of it", turned, Ogre::Vector3(10, 0, 0), 0.0f},
    };
    const Ogre::Vector3 hero(0, 0, 0);
    for (const Case& c : cases)
        EXPECT_NEAR(DirectionMarker::computeAngle(c.orientation, hero, c.target), c.theta, 1e-4f)
            << c.what;
    // Straight behind: the yaw is pi in magnitude.
    EXPECT_NEAR(std::fabs(DirectionMarker::computeAngle(none, hero, Ogre::Vector3(0, 0, -10))), Pi,
                1e-4f);
    // Offsetting both positions changes nothing.
    const Ogre::Vector3 shift(100, 5, -40);
    EXPECT_NEAR(DirectionMarker::computeAngle(none, shift, shift + Ogre::Vector3(-10, 0, 10)), Pi / 4,
                1e-4f);
}

// Expected points are the top-left corners of a 32-pixel box that is centred on the border point
// and kept on screen: at 1024 x 768, ahead is 512 - 16 = 496, behind is 768 - 32 = 736 and right
// is 1024 - 32 = 992.
TEST(DirectionMarker, PlacementOnTheScreenBorder)
{
    struct Case
    {
        const char* what;
        float theta;
        int w, h;
        float x, y;
    };
    // On the top or bottom border the centre moves by the screen height times tan of the angle
    // from straight ahead or behind; on a side border it moves by the width times tan(theta -
    // pi/2). Both are clamped, so 'near the corner' (512 + 768 tan 0.775 - 16, about 1249) ends at
    // 992 and 'right and behind' (360 + 1280 tan 0.429 - 16, about 930) ends at 688.
    const Case cases[] = {
        {"ahead", 0.0f, 1024, 768, 496, 0},
        {"behind", Pi, 1024, 768, 496, 736},
        {"right", Pi / 2, 1024, 768, 992, 368},
        {"left", -Pi / 2, 1024, 768, 0, 368},
        {"slightly right, top border", 0.1f, 1024, 768, 512 + 768 * std::tan(0.1f) - 16, 0},
        {"slightly left, top border", -0.1f, 1024, 768, 512 - 768 * std::tan(0.1f) - 16, 0},
        {"near the corner runs into it", Pi / 4 - 0.01f, 1024, 768, 992, 0},
        {"behind on the right half", Pi - 0.1f, 1024, 768, 512 + 768 * std::tan(0.1f) - 16, 736},
        {"behind on the left half", -Pi + 0.1f, 1024, 768, 512 - 768 * std::tan(0.1f) - 16, 736},
        {"right and behind", 2.0f, 1280, 720, 1248,
         std::min(360 + 1280 * std::tan(2.0f - Pi / 2) - 16, 688.0f)},
        {"wide screen: corner angle atan 3", 1.0f, 2560, 720, 1280 + 720 * std::tan(1.0f) - 16, 0},
        {"no screen", Pi / 2, 1024, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Ogre::Vector2 p = DirectionMarker::computePosition(c.theta, c.w, c.h);
        EXPECT_NEAR(p.x, c.x, 1e-2f) << c.what;
        EXPECT_NEAR(p.y, c.y, 1e-2f) << c.what;
    }
}

// Under 1000 the distance shows as a whole number; from 1000 it shows thousands with one decimal
// that is cut rather than rounded, so 1999 gives 1.9.
TEST(DirectionMarker, DistanceTexts)
{
    const std::pair<int, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1.0"}, {1534, "1.5"}, {1999, "1.9"}, {12345, "12.3"}};
    for (auto [distance, text] : cases)
        EXPECT_EQ(DirectionMarker::distanceText(distance), text) << distance;
    // computeDistance rounds the length to the nearest integer: sqrt(3^2 + 4.9^2) is about 5.75
    // and gives 6, while sqrt(3^2 + 4.2^2) is about 5.16 and gives 5.
    EXPECT_EQ(DirectionMarker::computeDistance(Ogre::Vector3::ZERO, Ogre::Vector3(3, 0, 4.9f)), 6);
    EXPECT_EQ(DirectionMarker::computeDistance(Ogre::Vector3::ZERO, Ogre::Vector3(3, 0, 4.2f)), 5);
}

TEST(DirectionMarker, UpdateShowsTheLookAndDistanceAndHideKeepsTheLastText)
{
    // The marker reads its screen size from these settings; 1024 x 768 makes place(pi/2) land at
    // the same 992, 368 as the placement table.
    SettingsStore::getSingleton().setValue("ScreenWidth", 1024);
    SettingsStore::getSingleton().setValue("ScreenHeight", 768);
    GUIManager* gui = &GUIManager::getSingleton();
    // Constructing first beforehand makes marker the second one, so its element names end in 2.
    DirectionMarker first;
    DirectionMarker marker;
    EXPECT_EQ(first.getActiveName(), "DirMarkActive1");
    EXPECT_EQ(marker.getActiveName(), "DirMarkActive2");
    EXPECT_EQ(marker.getSelectedName(), "DirMarkSelected2");
    EXPECT_EQ(marker.getTextName(), "DirMarkText2");
    ImageElement* active = gui->getImageElement("DirMarkActive2");
    ImageElement* selected = gui->getImageElement("DirMarkSelected2");
    TextElement* text = gui->getTextElement("DirMarkText2");
    EXPECT_EQ(active->pictureName_, "DirectionMarkerActive_GUI.png");
    EXPECT_EQ(selected->pictureName_, "DirectionMarkerSelected_GUI.png");
    EXPECT_FALSE(active->visible_ || selected->visible_);

    // Hidden: placed, but nothing shows and the text stays.
    marker.place(Pi / 2, 1534);
    EXPECT_EQ(active->position_, Ogre::Vector2(992, 368));
    // The text sits 16 pixels right of and 20 pixels below the image's corner: 992 + 16, 368 + 20.
    EXPECT_EQ(text->position_, Ogre::Vector2(1008, 388));
    EXPECT_FALSE(active->visible_ || selected->visible_ || text->visible_);
    EXPECT_EQ(text->getText().asUTF8(), "");

    marker.show();
    // Identity orientation and a target straight ahead give angle 0, which puts the marker at the
    // top-centre spot 496, 0; the distance 1534 shows as 1.5.
    marker.update(Ogre::Quaternion::IDENTITY, Ogre::Vector3::ZERO, Ogre::Vector3(0, 0, 1534));
    EXPECT_EQ(active->position_, Ogre::Vector2(496, 0));
    EXPECT_TRUE(active->visible_);
    EXPECT_FALSE(selected->visible_);
    EXPECT_TRUE(text->visible_);
    EXPECT_EQ(text->getText().asUTF8(), "1.5");

    // Selection swaps which image shows, and place on its own also rewrites the text.
    marker.setSelected(true);
    marker.place(0.0f, 999);
    EXPECT_FALSE(active->visible_);
    EXPECT_TRUE(selected->visible_);
    EXPECT_EQ(text->getText().asUTF8(), "999");

    marker.hide();
    EXPECT_FALSE(active->visible_ || selected->visible_);
    EXPECT_TRUE(text->visible_); // the text keeps its flag, with an empty text
    EXPECT_EQ(text->getText().asUTF8(), "");
    // Dropping the GUI singleton lets the next test start from a fresh GUI.
    GUIManager::destroySingleton();
}

// A height of 0 gives the origin, as the 'no screen' placement case does, rather than a NaN
// position.
TEST(DirectionMarker, AScreenHeightOfZeroDoesNotBreakThePlacement)
{
    SettingsStore::getSingleton().setValue("ScreenWidth", 1024);
    SettingsStore::getSingleton().setValue("ScreenHeight", 0);
    DirectionMarker marker;
    marker.show();
    marker.place(Pi / 2, 10); // no window either: the marker stays at the origin
    ImageElement* active = GUIManager::getSingleton().getImageElement(marker.getActiveName());
    EXPECT_FALSE(std::isnan(active->position_.x) || std::isnan(active->position_.y));
    EXPECT_EQ(active->position_, Ogre::Vector2::ZERO);
    GUIManager::destroySingleton();
}

TEST(DirectionMarker, AGoneMarkerTakesItsElementsOutOfTheGui)
{
    GUIManager* gui = &GUIManager::getSingleton();
    DirectionMarker kept;
    std::string active, selected, text;
    {
        DirectionMarker gone;
        active = gone.getActiveName();
        selected = gone.getSelectedName();
        text = gone.getTextName();
        ASSERT_NE(gui->getImageElement(active), nullptr);
    }
    // Once the marker's destructor has run, looking up any of its three element names throws
    // std::runtime_error.
    EXPECT_THROW(gui->getImageElement(active), std::runtime_error);
    EXPECT_THROW(gui->getImageElement(selected), std::runtime_error);
    EXPECT_THROW(gui->getTextElement(text), std::runtime_error);
    // Another marker's elements stay.
    EXPECT_NE(gui->getImageElement(kept.getActiveName()), nullptr);
    EXPECT_NE(gui->getTextElement(kept.getTextName()), nullptr);
    GUIManager::destroySingleton();
}
