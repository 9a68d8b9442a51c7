// Named screen elements, without any rendering.
#include "gui/ElementMap.h"
#include "gui/GUIManager.h"
#include "gui/ImageElement.h"
#include "gui/TextAlignment.h"
#include "gui/TextElement.h"

#include <gtest/gtest.h>

using namespace Wyrmhollow;

TEST(GUIManager, CreatingUnderAUsedNameKeepsTheElement)
{
    // The manager is a process-wide singleton. Each test destroys it at the end, so the next test
    // starts with no elements.
    GUIManager* gui = &GUIManager::getSingleton();
    TextElement* first = gui->createTextElement("fps", 12, "one", Ogre::Vector2(20, 20), ALIGN_LEFT,
                                                Ogre::ColourValue::White, -1);
    TextElement* again = gui->createTextElement("fps", 20, "two", Ogre::Vector2(5, 5), ALIGN_RIGHT,
                                                Ogre::ColourValue::Red, 100);
    // A second create under a used name returns the existing element and ignores all of its new
    // arguments.
    EXPECT_EQ(first, again);
    // Every field checked below still holds the first call's value. A new text element also starts
    // marked dirty.
    TextElement* text = gui->getTextElement("fps");
    EXPECT_EQ(text->getText().asUTF8(), "one");
    EXPECT_EQ(text->fontSize_, 12);
    EXPECT_EQ(text->position_, Ogre::Vector2(20, 20));
    EXPECT_EQ(text->alignment_, ALIGN_LEFT);
    EXPECT_EQ(text->maxWidth_, -1);
    EXPECT_TRUE(text->dirty_);

    ImageElement* picture =
        gui->createImageElement("crosshair", "crosshair_GUI.png", Ogre::Vector2(1, 2), true);
    // The same rule holds for pictures: this call, with another file and hidden, changes nothing.
    gui->createImageElement("crosshair", "logo_GUI.png", Ogre::Vector2(3, 4), false);
    EXPECT_EQ(gui->getImageElement("crosshair"), picture);
    EXPECT_EQ(picture->pictureName_, "crosshair_GUI.png");
    EXPECT_EQ(picture->position_, Ogre::Vector2(1, 2));
    EXPECT_TRUE(picture->visible_);
    // The size stays zero until something sets it. The window tests show it taken from the picture
    // on the first update.
    EXPECT_EQ(picture->size_, Ogre::Vector2::ZERO);
    GUIManager::destroySingleton();
}

TEST(GUIManager, MissingNamesThrowTheExactText)
{
    GUIManager* gui = &GUIManager::getSingleton();
    try {
        gui->getTextElement("nothing");
        FAIL() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        // The message is a fixed prefix followed by the requested name, compared byte for byte.
        EXPECT_STREQ(e.what(), "Could not find text element with given name: nothing");
    }
    try {
        gui->getImageElement("nowhere");
        FAIL() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Could not find image element with given name: nowhere");
    }
    // Removing an absent name is silent; removing a present one makes it absent.
    gui->removeTextElement("nothing");
    gui->createTextElement("gone", 12, "", Ogre::Vector2::ZERO, ALIGN_LEFT, Ogre::ColourValue::White, -1);
    gui->removeTextElement("gone");
    // After removal the name behaves like any unknown name and throws.
    EXPECT_THROW(gui->getTextElement("gone"), std::runtime_error);
    GUIManager::destroySingleton();
}

TEST(GUIManager, HideAllHidesEveryElementAndDeletesNothing)
{
    GUIManager* gui = &GUIManager::getSingleton();
    TextElement* text = gui->createTextElement("pause", 20, "Game paused", Ogre::Vector2(1, 1),
                                               ALIGN_CENTER, Ogre::ColourValue::White, -1);
    text->visible_ = true;
    ImageElement* picture = gui->createImageElement("menulogo", "logo_GUI.png", Ogre::Vector2::ZERO, true);
    // hideAll only clears visible_ on each element. The objects and their texts stay reachable
    // under their names.
    gui->hideAll();
    EXPECT_FALSE(text->visible_);
    EXPECT_FALSE(picture->visible_);
    EXPECT_EQ(gui->getTextElement("pause"), text);
    EXPECT_EQ(gui->getTextElement("pause")->getText().asUTF8(), "Game paused");
    GUIManager::destroySingleton();
}

TEST(GUIManager, ElementsAreWalkedInByteOrderOfTheirNames)
{
    // Digits before capitals before small letters, and bytes above 127 last.
    ElementMap<ImageElement> elements;
    // The names go in unsorted, so the order checked below must come from the map and not from
    // insertion.
    for (const char* name : {"b", "\xC3\xA9" "cran", "3_InvItem_0", "B", "a", "1_InvEquipSlot_0",
                             "2_InvSlot_0", "_", "Z"})
        ASSERT_NE(elements.add(name), nullptr) << name;
    // add answers null for a name that is already present, and the first element stays.
    EXPECT_EQ(elements.add("a"), nullptr);
    std::vector<std::string> order;
    for (const auto& entry : elements)
        order.push_back(entry.first);
    // The walk follows byte values. '1' < '2' < '3' < 'B' < 'Z', then '_' (0x5F) falls between the
    // capitals and the small letters, and the name whose first byte is 0xC3 comes last.
    EXPECT_EQ(order, (std::vector<std::string>{"1_InvEquipSlot_0", "2_InvSlot_0", "3_InvItem_0", "B",
                                               "Z", "_", "a", "b", "\xC3\xA9" "cran"}));
}
