/*
 * Exercises GameObject's typed attribute store: reads, writes, adds and removes by attribute
 * number, the exceptions for a missing attribute or a wrong type, when changes reach the
 * NotificationService, which pointers and timers the object frees, and what its destructor logs.
 * Objects come from the ObjectManager singleton through create, and TearDown destroys the three
 * singletons after each test, so the next test starts with a new manager and no change records.
 */
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"
#include "world/InteractionList.h"

#include <OgreException.h>
#include <OgreTimer.h>
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <stdexcept>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::HeadlessOgre;

namespace {

class GameObjectTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ObjectManager::destroySingleton();
        ComponentManager::destroySingleton();
        NotificationService::destroySingleton();
    }

    // Returns an object owned by the manager; the tests release such objects only through the
    // manager, with deleteAllObjects, destroyObject or deleteObject.
    GameObject* create() { return ObjectManager::getSingleton().createObject(); }

    HeadlessOgre ogre_;
};

// Counts its own destruction, to prove the object never frees what its
// pointer values point to.
struct Pointee
{
    // Holds a reference to the caller's counter, so the counter must outlive every Pointee; the
    // tests declare it before the Pointee locals.
    explicit Pointee(int& deaths) : deaths_(deaths) {}
    ~Pointee() { ++deaths_; }
    int& deaths_;
};

// Returns the description of the Ogre::Exception that a missing-attribute read throws, after
// checking that its source is GameObject; if nothing throws, it returns a text no expectation
// matches, and any other exception type escapes and fails the test.
std::string notFoundText(const GameObject& object, Attribute attribute)
{
    try {
        object.getAttribute<int>(attribute);
    } catch (const Ogre::Exception& e) {
        EXPECT_EQ(e.getSource(), "GameObject");
        return e.getDescription();
    }
    return "nothing thrown";
}

} // namespace

TEST_F(GameObjectTest, IsNamedAfterItsId)
{
    // Built directly rather than through the manager, so its name comes from the ID given here: 12
    // gives GameObject12, and setting that name records no change.
    GameObject object(12);
    EXPECT_EQ(object.getID(), 12);
    EXPECT_EQ(object.getAttribute<std::string>(AttrGameObjectName), "GameObject12");
    EXPECT_FALSE(NotificationService::getSingleton().hasAttributeChanged(&object, AttrGameObjectName));
}

TEST_F(GameObjectTest, MissingAttributeThrowsWithItsNumber)
{
    GameObject* object = create();
    EXPECT_EQ(notFoundText(*object, AttrPosition), "Attribute 5 not found!");
    EXPECT_EQ(notFoundText(*object, AttrJustForTestingPurposes), "Attribute 153 not found!");
    // The not-found error is an Ogre::IOException, a subtype of the Ogre::Exception that
    // notFoundText catches.
    EXPECT_THROW(object->getAttribute<int>(AttrPosition), Ogre::IOException);
}

TEST_F(GameObjectTest, WrongTypeThrowsRuntimeErrorNamingTheRequestedType)
{
    GameObject* object = create();
    object->setAttribute(AttrHitPoints, 100, false);
    object->setAttribute(AttrWalkingSpeed, 1.5f, false);
    object->setAttribute(AttrPosition, Ogre::Vector3(1, 2, 3), false);

    // Each case pairs a read of a present attribute with its exact message. The type is spelled as
    // the message prints it, so Ogre::Vector2 appears as Ogre::Vector<2, float>.
    // AttrGameObjectName is present from creation, so its read fails on type, not on existence.
    struct Case { std::function<void()> read; std::string text; };
    const Case cases[] = {
        {[&] { object->getAttribute<float>(AttrHitPoints); },
         "Exception in GameObject::getAttribute with attribute 89 and type float"},
        {[&] { object->getAttribute<int>(AttrWalkingSpeed); },
         "Exception in GameObject::getAttribute with attribute 22 and type int"},
        {[&] { object->getAttribute<bool>(AttrGameObjectName); },
         "Exception in GameObject::getAttribute with attribute 0 and type bool"},
        {[&] { object->getAttribute<Ogre::Vector2>(AttrPosition); },
         "Exception in GameObject::getAttribute with attribute 5 and type Ogre::Vector<2, float>"},
        {[&] { object->getAttribute<Ogre::SceneNode*>(AttrHitPoints); },
         "Exception in GameObject::getAttribute with attribute 89 and type Ogre::SceneNode*"},
    };
    for (const Case& c : cases) {
        try {
            c.read();
            // Reached only when the read returns normally; a throw of anything other than
            // std::runtime_error escapes the loop and fails the test.
            ADD_FAILURE() << "nothing thrown for " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.text);
        }
    }
    // A failed read changes nothing.
    EXPECT_EQ(object->getAttribute<int>(AttrHitPoints), 100);
    EXPECT_EQ(object->getAttribute<float>(AttrWalkingSpeed), 1.5f);
}

TEST_F(GameObjectTest, SetReplacesValueAndTypeAndNotifiesOnlyWhenAsked)
{
    GameObject* object = create();
    NotificationService& notifications = NotificationService::getSingleton();

    // Setting replaces the stored type too: float 2.5 then int 7 leaves an int, so a float read
    // now throws, and notify false leaves no change record.
    object->setAttribute(AttrHitPoints, 2.5f, false);
    object->setAttribute(AttrHitPoints, 7, false);
    EXPECT_EQ(object->getAttribute<int>(AttrHitPoints), 7);
    EXPECT_THROW(object->getAttribute<float>(AttrHitPoints), std::runtime_error);
    EXPECT_FALSE(notifications.hasAttributeChanged(object, AttrHitPoints));

    // The string literal is stored as a std::string, as the typed read on the next line shows.
    object->setAttribute(AttrMeshName, "zombie.mesh", true);
    EXPECT_EQ(object->getAttribute<std::string>(AttrMeshName), "zombie.mesh");
    EXPECT_TRUE(notifications.hasAttributeChanged(object, AttrMeshName));

    std::string scheme;
    // This overload takes its type from the out-parameter, here std::string.
    object->getAttribute(AttrMeshName, scheme);
    EXPECT_EQ(scheme, "zombie.mesh");
}

TEST_F(GameObjectTest, AddKeepsAPresentValueButStillNotifies)
{
    GameObject* object = create();
    NotificationService& notifications = NotificationService::getSingleton();
    notifications.advanceFrame(); // armed: changes show one frame later

    object->setAttribute(AttrPosition, Ogre::Vector3(4, 5, 6), false);
    // The attribute is already present, so add keeps 4,5,6, yet its notify true still records a
    // change. An absent attribute such as AttrScaling is inserted, and its notify false records
    // nothing.
    object->addAttribute(AttrPosition, Ogre::Vector3(1, 2, 3), true);
    object->addAttribute(AttrScaling, Ogre::Vector3(1, 1, 1), false);
    object->addAttribute(AttrMeshGroup, "General", false);
    // The armed service shows this frame's changes only after this advance, so the checks below
    // can now see them.
    notifications.advanceFrame();

    EXPECT_EQ(object->getAttribute<Ogre::Vector3>(AttrPosition), Ogre::Vector3(4, 5, 6));
    EXPECT_TRUE(notifications.hasAttributeChanged(object, AttrPosition));
    EXPECT_EQ(object->getAttribute<Ogre::Vector3>(AttrScaling), Ogre::Vector3(1, 1, 1));
    EXPECT_FALSE(notifications.hasAttributeChanged(object, AttrScaling));
    EXPECT_EQ(object->getAttribute<std::string>(AttrMeshGroup), "General");
}

TEST_F(GameObjectTest, PointerValuesAreNeverFreedByTheObject)
{
    int deaths = 0;
    Pointee replaced(deaths), removed(deaths), kept(deaths);
    GameObject* object = create();
    // Replacing one pointer with another, removing a third and deleting every object must run no
    // Pointee destructor; the locals die at the end of the test, after the count is checked.
    object->setAttribute(AttrJustForTestingPurposes, &replaced, false);
    object->setAttribute(AttrJustForTestingPurposes, &kept, false);
    object->setAttribute(AttrBossRewardItem, &removed, false);
    EXPECT_EQ(object->removeAttribute(AttrBossRewardItem), 1);
    EXPECT_EQ(object->getAttribute<Pointee*>(AttrJustForTestingPurposes), &kept);

    ObjectManager::getSingleton().deleteAllObjects();
    EXPECT_EQ(deaths, 0);
}

TEST_F(GameObjectTest, RemoveReportsWhatItErasedAndRecordsNoChange)
{
    GameObject* object = create();
    object->setAttribute(AttrLevel, 3, false);
    // Like a map erase, remove returns the count it erased, 1 then 0, and records no change.
    EXPECT_EQ(object->removeAttribute(AttrLevel), 1);
    EXPECT_EQ(object->removeAttribute(AttrLevel), 0);
    EXPECT_FALSE(object->attributeExists(AttrLevel));
    EXPECT_FALSE(NotificationService::getSingleton().hasAttributeChanged(object, AttrLevel));
}

// Scripts may pass any number, listed or not: each keeps its own value, and
// reads, adds and removes behave alike on both sides of the list's end.
TEST_F(GameObjectTest, EveryNumberScriptsPassHoldsItsOwnValue)
{
    const int numbers[] = {0, 153, 154, -1, INT_MAX, INT_MIN};
    GameObject* object = create();
    // Every object starts with a name at number 0, so that name is removed first and all six
    // numbers start absent.
    object->removeAttribute(AttrGameObjectName);
    for (int number : numbers) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(object->attributeExists(Attribute(number)));
        EXPECT_EQ(notFoundText(*object, Attribute(number)),
                  "Attribute " + std::to_string(number) + " not found!");
        EXPECT_EQ(object->removeAttribute(Attribute(number)), 0);
        // The XOR maps distinct numbers to distinct values, each unlike its own number, so a read
        // from the wrong slot would show; 0 stores 0x2a5.
        object->setInt(number, number ^ 0x2a5);
    }
    for (int number : numbers) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(object->attributeExists(Attribute(number)));
        EXPECT_TRUE(object->attributeHolds<int>(Attribute(number)));
        EXPECT_FALSE(object->attributeHolds<float>(Attribute(number)));
        EXPECT_EQ(object->getInt(number), number ^ 0x2a5);
        try {
            object->getFloat(number);
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), "Exception in GameObject::getAttribute with attribute "
                                    + std::to_string(number) + " and type float");
        }
        // Adding a float to a present int keeps the int, and setString then swaps both the value
        // and the type.
        object->addAttribute(Attribute(number), 1.0f, false);
        EXPECT_EQ(object->getInt(number), number ^ 0x2a5);
        object->setString(number, "text");
        EXPECT_EQ(object->getString(number), "text");
    }
    for (size_t i = 0; i < std::size(numbers); ++i) {
        SCOPED_TRACE(numbers[i]);
        // Each number is removed once, and every number after it must still hold text. This shows
        // that erasing or re-adding one key, even INT_MIN or INT_MAX, leaves the others alone.
        EXPECT_EQ(object->removeAttribute(Attribute(numbers[i])), 1);
        EXPECT_EQ(object->removeAttribute(Attribute(numbers[i])), 0);
        EXPECT_FALSE(object->attributeExists(Attribute(numbers[i])));
        object->addAttribute(Attribute(numbers[i]), 2.5f, false);
        EXPECT_EQ(object->getFloat(numbers[i]), 2.5f);
        for (size_t j = i + 1; j < std::size(numbers); ++j)
            EXPECT_EQ(object->getString(numbers[j]), "text") << numbers[j];
    }
}

TEST_F(GameObjectTest, ScriptAccessorsStoreTheirFixedTypes)
{
    GameObject* object = create();
    NotificationService& notifications = NotificationService::getSingleton();
    int otherDeaths = 0;
    Pointee unrelated(otherDeaths);

    // The script setters each store one fixed type and record no change, as the four checks below
    // show; the AndNotify variants at the end do record one.
    object->setString(AttrDisplayName, "Bob");
    object->setInt(AttrHitPoints, 40);
    object->setFloat(AttrQueryRadius, 3.0f);
    object->setBool(AttrMeshVisible, true);
    object->setVector2(AttrTooltipOffset2D, Ogre::Vector2(1, 2));
    object->setVector3(AttrPosition, Ogre::Vector3(1, 2, 3));
    object->setQuaternion(AttrOrientation, Ogre::Quaternion(0, 0, 1, 0));
    object->setColourValue(AttrJustForTestingPurposes, Ogre::ColourValue::Red);
    object->setGameObject(AttrAttackTarget, object);
    object->setStringList(AttrTargetScriptList, {"a", "b"});
    for (Attribute a : {AttrDisplayName, AttrHitPoints, AttrMeshVisible, AttrPosition})
        EXPECT_FALSE(notifications.hasAttributeChanged(object, a)) << a;

    EXPECT_EQ(object->getString(AttrDisplayName), "Bob");
    EXPECT_EQ(object->getInt(AttrHitPoints), 40);
    EXPECT_EQ(object->getFloat(AttrQueryRadius), 3.0f);
    EXPECT_TRUE(object->getBool(AttrMeshVisible));
    EXPECT_EQ(object->getAttribute<Ogre::Vector2>(AttrTooltipOffset2D), Ogre::Vector2(1, 2));
    EXPECT_EQ(object->getVector3(AttrPosition), Ogre::Vector3(1, 2, 3));
    EXPECT_EQ(object->getAttribute<Ogre::Quaternion>(AttrOrientation), Ogre::Quaternion(0, 0, 1, 0));
    EXPECT_EQ(object->getAttribute<Ogre::ColourValue>(AttrJustForTestingPurposes),
              Ogre::ColourValue::Red);
    EXPECT_EQ(object->getGameObject(AttrAttackTarget), object);
    EXPECT_EQ(object->getAttribute<std::vector<std::string>>(AttrTargetScriptList),
              (std::vector<std::string>{"a", "b"}));
    // AttrInteractionList was never set in this test, yet a non-null list comes back.
    EXPECT_NE(object->getInteractionList(AttrInteractionList), nullptr);
    // AttrQueryRadius holds a float, so the int accessor throws just as getAttribute does.
    EXPECT_THROW(object->getInt(AttrQueryRadius), std::runtime_error);

    object->setStringAndNotify(AttrDisplayName, "Alice");
    object->setBoolAndNotify(AttrMeshVisible, false);
    object->setVector3AndNotify(AttrPosition, Ogre::Vector3(0, 0, 0));
    for (Attribute a : {AttrDisplayName, AttrMeshVisible, AttrPosition})
        EXPECT_TRUE(notifications.hasAttributeChanged(object, a)) << a;
}

// Mended: the object leaked every timer it made. It owns them now (the
// sanitizer build's leak check fails on a leaked timer).
TEST_F(GameObjectTest, SetTimerStoresAFreshTimerEachTimeAndOwnsIt)
{
    GameObject* object = create();
    // Each setTimer stores a new timer under AttrWeaponFireTimer, so the second pointer differs
    // from the first.
    object->setTimer();
    Ogre::Timer* first = object->getTimer(AttrWeaponFireTimer);
    object->setTimer();
    Ogre::Timer* second = object->getTimer(AttrWeaponFireTimer);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    // The second timer started a moment ago, so it reads far below a second.
    EXPECT_LT(second->getMilliseconds(), 1000u);
    ObjectManager::getSingleton().destroyObject(object->getID());
}

TEST_F(GameObjectTest, ATimerStoredByOtherCodeIsNeverFreedByTheObject)
{
    Ogre::Timer ours;
    GameObject* object = create();
    object->setTimer();
    // After the object's own timer is replaced by a stack timer, destroying the object must leave
    // that stack timer alone; a second object that never called setTimer gets the same check.
    object->setAttribute(AttrWeaponFireTimer, &ours, false);
    ObjectManager::getSingleton().destroyObject(object->getID());
    GameObject* other = create();
    other->setAttribute(AttrWeaponFireTimer, &ours, false);
    ObjectManager::getSingleton().destroyObject(other->getID());
    ours.reset(); // still ours and alive
    EXPECT_LT(ours.getMilliseconds(), 1000u);
}

TEST_F(GameObjectTest, DestructorReportsObjectsNotDestroyedByTheManager)
{
    const std::string notDestroyed =
        "LUA: ERROR WHEN DELETING GAME OBJECT: object manager did not destroy object! ID:";
    const std::string stillAlive = "LUA: ERROR WHEN DELETING GAME OBJECT: object manager thinks "
                                   "that game object is still alive! ID:";
    create(); // id 0 lives in the manager

    // ID 7 was never in the manager, so only the not-destroyed line is logged.
    delete new GameObject(7);
    EXPECT_TRUE(ogre_.gameLog().contains(notDestroyed + "7"));
    EXPECT_FALSE(ogre_.gameLog().containsText("still alive"));

    // ID 0 matches the object the manager still holds, so both lines appear.
    delete new GameObject(0);
    EXPECT_TRUE(ogre_.gameLog().contains(notDestroyed + "0"));
    EXPECT_TRUE(ogre_.gameLog().contains(stillAlive + "0"));

    // With the log cleared, a delete done by the manager itself must log nothing.
    ogre_.gameLog().clear();
    ObjectManager::getSingleton().deleteObject(0, false);
    EXPECT_TRUE(ogre_.gameLog().lines().empty());
}
