/*
 * Tests the object manager against four recording components installed as the component manager's
 * singleton. It checks how ids are handed out, how objects register with and leave components, and
 * when immediate and deferred deletions take effect. Every component appends its register,
 * unregister and update calls to one shared journal, so call orders are checked by comparing that
 * journal. Hooks set on the components call back into the object manager during a deletion or an
 * update to test those nested calls. TearDown drops the object, component and notification
 * singletons, so each test starts with new components and ids from 0.
 */
#include "core/ComponentManager.h"
#include "core/CreateScriptCaller.h"
#include "core/GameObject.h"
#include "core/InteractionListFactory.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "game/GameWiring.h"
#include "tests/core/DeletionWatch.h"
#include "tests/core/RecordingComponent.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"

#include <OgreException.h>
#include <OgreFrameListener.h>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::RecordingComponent;

namespace {

class ObjectManagerTest : public ::testing::Test
{
protected:
    // The components are created in the order Physics, Script, SceneNode, Mesh.
    // DestructionUnregistersInReverseCreationOrder depends on that order: an object leaves them
    // from last created to first.
    ObjectManagerTest()
    {
        std::vector<GameComponent*> components;
        for (const char* name : {"Physics", "Script", "SceneNode", "Mesh"})
            components.push_back(new RecordingComponent(name, journal_));
        // objects_ was already bound in the member initialisers, so the object manager singleton
        // is fetched before this body installs the components.
        ComponentManager::createSingleton(components);
    }

    void TearDown() override
    {
        // Dropping all three singletons lets the next test's constructor install fresh components,
        // and its first object gets id 0 again.
        ObjectManager::destroySingleton();
        ComponentManager::destroySingleton();
        NotificationService::destroySingleton();
    }

    RecordingComponent& component(const std::string& name)
    {
        // Valid only for the four names installed in the constructor, each of which is a
        // RecordingComponent, so the static cast holds.
        return static_cast<RecordingComponent&>(
            *ComponentManager::getSingleton().getComponent(name));
    }

    // One frame as the game loop runs it.
    void frame()
    {
        // Updates run first and the deferred deletions after them. Tests that check an object
        // survives until the end of the frame depend on this order.
        ComponentManager::getSingleton().update(frame_);
        objects_.processDeferredDeletions(frame_);
    }

    // Declared first so it is built before the other members. Tests read logged lines through its
    // gameLog().
    Testing::HeadlessOgre ogre_;
    // Shared by reference with every RecordingComponent. Entries look like "Mesh:register:0" or
    // "Physics:update".
    std::vector<std::string> journal_;
    ObjectManager& objects_ = ObjectManager::getSingleton();
    // timeSinceLastEvent is 0 and timeSinceLastFrame is 0.016 seconds, about one frame at 60 per
    // second.
    Ogre::FrameEvent frame_{0.0f, 0.016f};
};

} // namespace

TEST_F(ObjectManagerTest, IdsCountUpAndRestartOnlyAfterDeletingAll)
{
    // Ids count up from 0. After ids 0 and 1, deleting 0 does not free its id, so the next object
    // gets 2. Only deleteAllObjects resets the counter.
    EXPECT_EQ(objects_.createObject()->getID(), 0);
    GameObject* second = objects_.createObject();
    EXPECT_EQ(second->getID(), 1);
    // The default name is "GameObject" followed by the id.
    EXPECT_EQ(second->getAttribute<std::string>(AttrGameObjectName), "GameObject1");
    InteractionList* list = second->getAttribute<InteractionList*>(AttrInteractionList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 0);
    // Each object gets its own interaction list, empty at first and not shared with any other
    // object.
    EXPECT_NE(list, objects_.getObject(0)->getAttribute<InteractionList*>(AttrInteractionList));

    objects_.deleteObject(0, false);
    EXPECT_EQ(objects_.createObject()->getID(), 2);
    objects_.deleteAllObjects();
    // deleteAllObjects removed id 1 as well; findObject reports the missing id as null.
    EXPECT_EQ(objects_.findObject(1), nullptr);
    EXPECT_EQ(objects_.createObject()->getID(), 0);
}

TEST_F(ObjectManagerTest, UnknownIdIsNullAndLogged)
{
    // getObject on an unknown id returns null and writes a LUA line naming the id.
    EXPECT_EQ(objects_.getObject(99), nullptr);
    EXPECT_TRUE(ogre_.gameLog().contains("LUA: Invalid object id '99'"));
    ogre_.gameLog().clear();
    // deleteObject and destroyObject on an unknown id add nothing to the log, so the cleared log
    // stays empty.
    objects_.deleteObject(99, false);
    objects_.destroyObject(99);
    EXPECT_TRUE(ogre_.gameLog().lines().empty());
}

TEST_F(ObjectManagerTest, RegistersWithNamedComponentsUntilAnUnknownName)
{
    GameObject* object = objects_.createObject();
    // The return value is the number of components registered to, so an empty list gives 0.
    EXPECT_EQ(objects_.registerToComponents(object, {}), 0);
    EXPECT_EQ(objects_.registerToComponents(object, {"Mesh", "Script"}), 2);
    // Names are taken in order. Physics is registered, then the unknown "Bogus" throws
    // Ogre::IOException, and SceneNode after it is never reached, as the journal shows.
    EXPECT_THROW(objects_.registerToComponents(object, {"Physics", "Bogus", "SceneNode"}),
                 Ogre::IOException);
    EXPECT_EQ(journal_, (std::vector<std::string>{"Mesh:register:0", "Script:register:0",
                                                  "Physics:register:0"}));
}

TEST_F(ObjectManagerTest, DestructionUnregistersInReverseCreationOrder)
{
    GameObject* object = objects_.createObject();
    objects_.registerToComponents(object, {"Mesh", "Physics", "SceneNode"});
    journal_.clear();
    // Each component still sees the object held by the ones created before it.
    component("SceneNode").onUnregister = [&](GameObject* leaving) {
        // Physics was created before SceneNode, so it still holds the object. Mesh, created last,
        // has already let it go.
        EXPECT_EQ(component("Physics").getRegisteredObjects().count(leaving), 1u);
        EXPECT_EQ(component("Mesh").getRegisteredObjects().count(leaving), 0u);
    };
    // Asking for the object's deletion again while it is being destroyed
    // changes nothing; emptying the table then takes only the others.
    objects_.createObject();
    component("Mesh").onUnregister = [&](GameObject* leaving) {
        // A second request to delete object 0 from inside its own unregistration changes nothing.
        objects_.deleteObject(leaving->getID(), false);
        // Removes only object 1. Object 0 stays in the table until it has left all its components.
        objects_.deleteAllObjects();
        EXPECT_EQ(objects_.findObject(1), nullptr);
        EXPECT_EQ(objects_.findObject(0), leaving);
    };
    // An immediate deletion runs the unregistrations inside this call: Mesh, SceneNode, Physics,
    // one each, even though the hooks ask for more deletions along the way.
    objects_.deleteObject(0, false);
    EXPECT_EQ(journal_, (std::vector<std::string>{"Mesh:unregister:0", "SceneNode:unregister:0",
                                                  "Physics:unregister:0"}));
    EXPECT_EQ(objects_.findObject(0), nullptr);
}

TEST_F(ObjectManagerTest, DeferredDeletionWaitsForTheEndOfTheFrame)
{
    GameObject* object = objects_.createObject();
    objects_.registerToComponents(object, {"Physics"});
    // Queuing the same id twice must still unregister it only once at the end.
    objects_.deleteObject(0, true);
    objects_.deleteObject(0, true);
    // Component updates alone do not apply queued deletions. The object stays reachable and keeps
    // its name attribute.
    ComponentManager::getSingleton().update(frame_);
    EXPECT_EQ(objects_.getObject(0), object);
    EXPECT_EQ(object->getAttribute<std::string>(AttrGameObjectName), "GameObject0");

    // The queue is drained here, and the journal holds a single Physics unregister for id 0.
    objects_.processDeferredDeletions(frame_);
    EXPECT_EQ(objects_.findObject(0), nullptr);
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "Physics:unregister:0"), 1);
}

TEST_F(ObjectManagerTest, DeletionsQueuedDuringThePassRunInTheSamePass)
{
    for (int i = 0; i < 3; ++i)
        objects_.registerToComponents(objects_.createObject(), {"Script"});
    // Destroying object 0 takes object 2 with it, which takes object 1.
    component("Script").onUnregister = [&](GameObject* leaving) {
        if (leaving->getID() == 0)
            objects_.deleteObject(2, true);
        if (leaving->getID() == 2)
            objects_.deleteObject(1, true);
    };
    // One pass also takes deletions queued by the unregister hooks during it. Object 0 queues 2,
    // object 2 queues 1, and all three go in the order 0, 2, 1.
    objects_.deleteObject(0, true);
    objects_.processDeferredDeletions(frame_);
    EXPECT_EQ(std::vector<std::string>(journal_.end() - 3, journal_.end()),
              (std::vector<std::string>{"Script:unregister:0", "Script:unregister:2",
                                        "Script:unregister:1"}));
    // A second pass finds nothing left. Ids are not reset, so the next object gets 3.
    objects_.processDeferredDeletions(frame_);
    EXPECT_EQ(objects_.createObject()->getID(), 3);
}

TEST_F(ObjectManagerTest, CreateByTypeWithoutScriptsIsNull)
{
    // With no script answering, creation by type returns null and logs the script name
    // "Create_Zombie".
    EXPECT_EQ(objects_.createObject(std::string("Zombie")), nullptr);
    EXPECT_TRUE(ogre_.gameLog().containsText("Create_Zombie"));
    // The failed creation by type used up no id, so a plain creation still gets 0.
    EXPECT_EQ(objects_.createObject()->getID(), 0);
}

// An immediate deletion asked for inside a component's update must not leave
// the component holding a freed object: it waits until after the updates.
TEST_F(ObjectManagerTest, ImmediateDeletionDuringAnUpdateIsDeferred)
{
    GameObject* object = objects_.createObject();
    GameObject* other = objects_.createObject();
    objects_.registerToComponents(object, {"Physics", "Mesh"});
    objects_.registerToComponents(other, {"Mesh"});
    // The immediate deletion asked for inside Physics' update is held back, so the object keeps
    // its name attribute while the update runs.
    component("Physics").duringUpdate = [&] {
        objects_.deleteObject(0, false);
        EXPECT_EQ(object->getAttribute<std::string>(AttrGameObjectName), "GameObject0");
    };
    // Also while a component applies its delayed changes.
    component("Mesh").duringUpdate = [&] {
        // Mesh asks to unregister other during its update. The onUnregister hook below fires when
        // that delayed change is applied.
        ComponentManager::getSingleton().unregisterFromComponent(other, "Mesh");
    };
    component("Mesh").onUnregister = [&](GameObject* leaving) {
        // Destroying object 1 here, and draining the deferred deletions right after, are both
        // postponed, so leaving still reads id 1.
        objects_.destroyObject(leaving->getID());
        objects_.processDeferredDeletions(frame_); // too early: waits
        EXPECT_EQ(leaving->getID(), 1);
    };
    // After this update both objects are still present: object 0 in Physics and Mesh, object 1 in
    // the table.
    ComponentManager::getSingleton().update(frame_);
    EXPECT_EQ(component("Physics").getRegisteredObjects().count(object), 1u);
    EXPECT_EQ(component("Mesh").getRegisteredObjects().count(object), 1u);
    EXPECT_EQ(objects_.findObject(1), other);
    // deleteAllObjects called during a component's update throws std::logic_error instead of being
    // postponed.
    EXPECT_THROW(
        {
            component("Physics").duringUpdate = [&] { objects_.deleteAllObjects(); };
            component("Physics").runUpdate(frame_);
        },
        std::logic_error);
    // The hooks are cleared so the drain below does not call back into the object manager.
    component("Physics").duringUpdate = nullptr;
    component("Mesh").onUnregister = nullptr;

    // Outside any update, the postponed deletions of objects 0 and 1 run, and both components end
    // up empty.
    objects_.processDeferredDeletions(frame_);
    EXPECT_EQ(objects_.findObject(0), nullptr);
    EXPECT_EQ(objects_.findObject(1), nullptr);
    EXPECT_TRUE(component("Physics").getRegisteredObjects().empty());
    EXPECT_TRUE(component("Mesh").getRegisteredObjects().empty());

    // Outside the updates it is immediate again.
    objects_.createObject();
    // The new object got id 2 because ids were not reset, and deleting it outside an update is
    // immediate again.
    objects_.deleteObject(2, false);
    EXPECT_EQ(objects_.findObject(2), nullptr);
}

// A component whose update failed keeps its delayed registrations for its
// next update; an object destroyed meanwhile must not be registered then.
TEST_F(ObjectManagerTest, DestroyedObjectLeavesNoDelayedRegistrationBehind)
{
    GameObject* object = objects_.createObject();
    GameObject* stays = objects_.createObject();
    component("Script").duringUpdate = [&] {
        // Registrations asked for inside an update are delayed, and they are still pending after
        // the update throws.
        ComponentManager::getSingleton().registerToComponent(object, "Script");
        ComponentManager::getSingleton().registerToComponent(stays, "Script");
        throw std::runtime_error("script component failed");
    };
    EXPECT_THROW(component("Script").runUpdate(frame_), std::runtime_error);
    // Object 0 is destroyed while its delayed Script registration is still pending.
    objects_.deleteObject(0, false);

    component("Script").duringUpdate = nullptr;
    // The next update applies what is pending: only stays, with id 1, is registered, exactly once.
    component("Script").runUpdate(frame_);
    const RegisteredObjects& registered = component("Script").getRegisteredObjects();
    EXPECT_EQ(std::set<GameObject*>(registered.begin(), registered.end()), (std::set<GameObject*>{stays}));
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "Script:register:1"), 1);
    // The delay note appears once in the game log, although two registrations were delayed.
    EXPECT_EQ(ogre_.gameLog().count("LUA: NOTE: Object registration was delayed!"), 1u);
}

TEST_F(ObjectManagerTest, DeleteAllObjectsForgetsQueuedDeletions)
{
    objects_.createObject();
    objects_.createObject();
    // A deletion of id 1 is queued, then deleteAllObjects drops the queue along with the objects.
    objects_.deleteObject(1, true);
    objects_.deleteAllObjects();
    objects_.createObject();
    GameObject* reused = objects_.createObject();
    // After the reset, the second new object reuses id 1. A forgotten queued deletion would remove
    // it at the end of the frame.
    ASSERT_EQ(reused->getID(), 1);
    frame();
    EXPECT_EQ(objects_.findObject(1), reused);
}

TEST_F(ObjectManagerTest, InteractionListLivesUntilTheComponentsLetGo)
{
    GameObject* object = objects_.createObject();
    GameObject* target = objects_.createObject();
    objects_.registerToComponents(object, {"Script"});
    InteractionList* list = object->getAttribute<InteractionList*>(AttrInteractionList);
    // The interaction is placed in the object's list, and the checks below expect it to be deleted
    // along with that list.
    Interaction* queued = new Interaction(object, target, "Attack");
    list->add(queued);
    Testing::DeletionWatch watch({list, queued});
    component("Script").onUnregister = [&](GameObject* leaving) {
        // During unregistration the list still exists, is still attached, and can take more
        // interactions.
        EXPECT_FALSE(watch.deleted(list));
        EXPECT_EQ(leaving->getAttribute<InteractionList*>(AttrInteractionList), list);
        list->add(new Interaction(leaving, target, "Drop"));
    };
    // An immediate deletion. By the time it returns, the list and every interaction in it,
    // including the one the hook added, are gone.
    objects_.deleteObject(object->getID(), false);
    // The list goes with its object, and the interactions with the list.
    EXPECT_TRUE(watch.deleted(list));
    EXPECT_TRUE(watch.deleted(queued));
    // The target of the interactions is not deleted with them.
    EXPECT_EQ(objects_.findObject(target->getID()), target);
}

namespace {

// Hands back a prepared object for "Create_" calls and notes the types.
class FakeCreateScripts : public CreateScriptCaller
{
public:
    GameObject* callCreateScript(const std::string& type) override
    {
        // Records each type asked for and returns whatever result holds, which is null unless a
        // test sets it.
        types.push_back(type);
        return result;
    }

    std::vector<std::string> types;
    GameObject* result = nullptr;
};

// Makes real lists and notes which ones it made and which it freed.
class CountingInteractionLists : public InteractionListFactory
{
public:
    InteractionList* createInteractionList() override
    {
        // Lists are kept in creation order, so tests can match each object's list to made by
        // index.
        made.push_back(new InteractionList());
        return made.back();
    }
    void destroyInteractionList(InteractionList* list) override
    {
        // Records each list before deleting it, so a test can compare freed with made.
        freed.push_back(list);
        delete list;
    }

    std::vector<InteractionList*> made;
    std::vector<InteractionList*> freed;
};

} // namespace

// The object model reaches the scripts and the interaction lists only
// through what the wiring installs: each list an object gets comes from the
// factory and goes back to it once, with the object, also on deleting all.
TEST_F(ObjectManagerTest, ScriptsAndInteractionListsAreReachedThroughTheInstalledSeams)
{
    FakeCreateScripts scripts;
    CountingInteractionLists lists;
    // Both setters are static and apply to the whole object manager. installGameWiring at the end
    // puts the game's own wiring back.
    ObjectManager::setCreateScriptCaller(&scripts);
    ObjectManager::setInteractionListFactory(&lists);

    GameObject* first = objects_.createObject();
    GameObject* second = objects_.createObject();
    // One list is made for each created object.
    ASSERT_EQ(lists.made.size(), 2u);
    EXPECT_EQ(first->getAttribute<InteractionList*>(AttrInteractionList), lists.made[0]);
    EXPECT_EQ(second->getAttribute<InteractionList*>(AttrInteractionList), lists.made[1]);

    scripts.result = second;
    // Creation by type returns the caller's result unchanged, here an object that already exists,
    // and passes on the bare type name.
    EXPECT_EQ(objects_.createObject(std::string("Crate")), second);
    EXPECT_EQ(scripts.types, std::vector<std::string>{"Crate"});

    objects_.deleteObject(first->getID(), false);
    EXPECT_EQ(lists.freed, std::vector<InteractionList*>{lists.made[0]});
    objects_.deleteAllObjects();
    // After deleting all objects, freed equals made: each list was freed once, in creation order.
    EXPECT_EQ(lists.freed, lists.made);

    // Without a script host the call is logged, and nothing is made.
    ObjectManager::setCreateScriptCaller(nullptr);
    EXPECT_EQ(objects_.createObject(std::string("Zombie")), nullptr);
    // With no caller installed, the type is logged with the script name it would have called.
    EXPECT_TRUE(ogre_.gameLog().contains("LUA: No script host to call 'Create_Zombie'"));

    // Objects are cleared while the counting factory is still installed, since it lives on this
    // test's stack. Then the game wiring is restored for later tests.
    objects_.deleteAllObjects();
    installGameWiring();
}

// Targets, the object last run into and a parent body are kept by address:
// once that object is destroyed, at once or at the end of the frame, every
// holder reads null there instead of a freed object, and a holder pointing
// elsewhere keeps its object.
TEST_F(ObjectManagerTest, PointerAttributesNamingADestroyedObjectBecomeNull)
{
    // The four attributes that hold a pointer to another object.
    const Attribute pointers[] = {AttrCollidedObject, AttrAttackTarget, AttrPathTarget, AttrPhysicsParentObject};
    enum class Way { Immediate, Deferred };
    // The same checks run for an immediate deletion and for one at the end of the frame.
    for (Way way : {Way::Immediate, Way::Deferred}) {
        GameObject* holder = objects_.createObject();
        GameObject* gone = objects_.createObject();
        GameObject* other = objects_.createObject();
        GameObject* otherHolder = objects_.createObject();
        for (Attribute attribute : pointers) {
            holder->setAttribute(attribute, gone, false);
            otherHolder->setAttribute(attribute, other, false);
        }
        objects_.deleteObject(gone->getID(), way == Way::Deferred);
        if (way == Way::Deferred) {
            // For a deferred deletion, the pointer still names the live object until the frame
            // ends.
            EXPECT_EQ(holder->getAttribute<GameObject*>(AttrAttackTarget), gone); // still there
            frame();
        }
        for (Attribute attribute : pointers) {
            // The attribute is kept with a null value, not removed. otherHolder still reads other,
            // so only pointers to the destroyed object are cleared.
            ASSERT_TRUE(holder->attributeExists(attribute)) << attribute;
            EXPECT_EQ(holder->getAttribute<GameObject*>(attribute), nullptr) << attribute;
            EXPECT_EQ(holder->getGameObject(attribute), nullptr) << attribute;
            EXPECT_EQ(otherHolder->getAttribute<GameObject*>(attribute), other) << attribute;
        }
        // Empties the table so the second pass again uses ids 0 to 3.
        objects_.deleteAllObjects();
    }
}
