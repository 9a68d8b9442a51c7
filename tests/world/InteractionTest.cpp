/*
 * Tests Interaction and InteractionList with a headless Ogre setup and a fresh ObjectManager. An
 * Interaction holds a source, a target and an action name, and it reads a deleted target back as
 * null. An InteractionList takes sole ownership of the interactions added to it. It rejects nulls
 * and second owners with Ogre exceptions and throws std::out_of_range on bad indices. The
 * fixture's dispatch helper walks a list index by index, so interactions that a handler appends
 * run in the same pass before the list is cleared.
 */
#include "core/GameObject.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"

#include <OgreException.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Wyrmhollow;

namespace {

class InteractionTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Both singletons are dropped after every test, so the next test starts with new managers
        // and its first objects get the lowest ids again.
        ObjectManager::destroySingleton();
        NotificationService::destroySingleton();
    }

    // Dispatches as the script component does: the size is read afresh
    // before every step, then the list is cleared.
    std::vector<std::string> dispatch(InteractionList& list,
                                      const std::function<void(Interaction*)>& handler)
    {
        std::vector<std::string> actions;
        // Worked example from the append test: the list starts with two entries and the Pickup
        // handler adds Equip, so size() is 3 when i reaches 2 and Equip is dispatched as well.
        for (int i = 0; i < list.size(); ++i) {
            actions.push_back(list.get(i)->getAction());
            handler(list.get(i));
        }
        list.clear();
        return actions;
    }

    Testing::HeadlessOgre ogre_;
    // Members are constructed in declaration order, so the headless Ogre instance exists before
    // this ObjectManager singleton is fetched.
    ObjectManager& objects_ = ObjectManager::getSingleton();
};

} // namespace

TEST_F(InteractionTest, DeletedTargetReadsBackAsNull)
{
    GameObject* hero = objects_.createObject();
    GameObject* zombie = objects_.createObject();
    Interaction attack(hero, zombie, "Attack");
    EXPECT_EQ(attack.getSource(), hero);
    EXPECT_EQ(attack.getTarget(), zombie);

    // Only the target goes. The interaction stays usable and reports the target as null, logging
    // id 1 because the hero was created first as object 0.
    objects_.deleteObject(zombie->getID(), false);
    EXPECT_EQ(attack.getTarget(), nullptr);
    EXPECT_TRUE(ogre_.gameLog().contains("LUA: Invalid object id '1'"));
    EXPECT_EQ(attack.getSource(), hero);
    EXPECT_EQ(attack.getAction(), "Attack");
}

TEST_F(InteractionTest, AppendDuringDispatchRunsInTheSamePass)
{
    GameObject* hero = objects_.createObject();
    GameObject* item = objects_.createObject();
    InteractionList& list = *hero->getAttribute<InteractionList*>(AttrInteractionList);
    list.add(new Interaction(hero, item, "Pickup"));
    // The expected order below puts Unequip after Pickup, so at leaves it behind the entry that
    // add placed first.
    list.at(new Interaction(hero, item, "Unequip"));

    auto actions = dispatch(list, [&](Interaction* interaction) {
        if (interaction->getAction() == "Pickup")
            list.add(new Interaction(hero, item, "Equip"));
    });
    EXPECT_EQ(actions, (std::vector<std::string>{"Pickup", "Unequip", "Equip"}));
    // dispatch clears the list after the pass, and that includes the entry appended during it.
    EXPECT_EQ(list.size(), 0);
}

TEST_F(InteractionTest, ClearingEmptiesTheListInAnyCase)
{
    GameObject* hero = objects_.createObject();
    InteractionList list;
    // Clearing an already empty list is allowed and leaves the size at 0.
    list.clear();
    EXPECT_EQ(list.size(), 0);
    list.add(new Interaction(hero, hero, "Reload"));
    list.add(new Interaction(hero, hero, "Drop"));
    EXPECT_EQ(list.get(1)->getAction(), "Drop");
    list.clear();
    EXPECT_EQ(list.size(), 0);
}

TEST_F(InteractionTest, NullObjectsAndOutOfRangeReadsFailCleanly)
{
    GameObject* hero = objects_.createObject();
    struct Case { GameObject* source; GameObject* target; std::string description; };
    const Case cases[] = {
        {nullptr, hero, "Interaction 'Attack' needs a source object"},
        {hero, nullptr, "Interaction 'Attack' needs a target object"},
    };
    for (const Case& c : cases) {
        try {
            Interaction interaction(c.source, c.target, "Attack");
            // Reached only when the constructor returns without throwing for a null end.
            ADD_FAILURE() << "nothing thrown for " << c.description;
        } catch (const Ogre::Exception& e) {
            EXPECT_EQ(e.getDescription(), c.description);
            EXPECT_EQ(e.getSource(), "Interaction");
        }
    }

    InteractionList list;
    list.add(new Interaction(hero, hero, "Drop"));
    // Both insert paths reject a null pointer with an IOException and leave the existing entry in
    // place, so the size stays 1.
    EXPECT_THROW(list.add(nullptr), Ogre::IOException);
    EXPECT_THROW(list.at(nullptr), Ogre::IOException);
    EXPECT_EQ(list.size(), 1);
    // Valid indices run from 0 to size()-1, so with one entry both 1 and -1 are out of range.
    EXPECT_THROW(list.get(1), std::out_of_range);
    EXPECT_THROW(list.get(-1), std::out_of_range);
}

TEST_F(InteractionTest, AListOwnsItsInteractionsAlone)
{
    GameObject* hero = objects_.createObject();
    InteractionList first, second;
    Interaction* shared = new Interaction(hero, hero, "Pickup");
    first.add(shared);
    // The list that already owns the interaction rejects a repeat add in the same way a second
    // list does, with the same message, so neither count changes.
    for (InteractionList* list : {&first, &second}) {
        try {
            list->add(shared);
            ADD_FAILURE() << "a second owner was accepted";
        } catch (const Ogre::Exception& e) {
            EXPECT_EQ(e.getDescription(), "The interaction 'Pickup' is in a list already");
            EXPECT_EQ(e.getSource(), "InteractionList");
        }
    }
    EXPECT_EQ(first.size(), 1);
    EXPECT_EQ(second.size(), 0);
}
