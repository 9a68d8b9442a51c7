/*
 * Tests the component manager with recording components that write each register, unregister and
 * update call into one shared journal, so the expected journal strings fix the exact order of
 * calls across components. Each fixture test builds a manager from named recording components,
 * creates objects through the object manager, and drives update with a fixed 16 ms frame event.
 * TearDown destroys the object manager, the component manager and the notification service, in
 * that order. The tests cover lookups by name, changes asked for during a component's own update,
 * update order and observers, destruction reports, and building the standard list when one
 * constructor throws.
 */
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "game/GameWiring.h"
#include "tests/core/RecordingComponent.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"

#include <OgreException.h>
#include <OgreFrameListener.h>
#include <OgreLogManager.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::RecordingComponent;

namespace {

// Logged once for each unregistration that has to wait for the updating component to finish; the
// delayed-change test expects exactly two of these and two of the next.
const std::string UnregistrationNote = "LUA: NOTE: Object unregistration was delayed!";
const std::string RegistrationNote = "LUA: NOTE: Object registration was delayed!";

class ComponentManagerTest : public ::testing::Test
{
protected:
    // A manager with recording components of the given names.
    ComponentManager& build(const std::vector<std::string>& names)
    {
        // Every component writes into journal_, so one vector records the calls of all of them in
        // the order they happened.
        std::vector<GameComponent*> components;
        for (const std::string& name : names)
            components.push_back(new RecordingComponent(name, journal_));
        return ComponentManager::createSingleton(components);
    }

    RecordingComponent& component(const std::string& name)
    {
        // The static_cast holds only for managers made by build, whose components are all
        // RecordingComponents.
        return static_cast<RecordingComponent&>(
            *ComponentManager::getSingleton().getComponent(name));
    }

    GameObject* create() { return ObjectManager::getSingleton().createObject(); }

    void TearDown() override
    {
        ObjectManager::destroySingleton();
        ComponentManager::destroySingleton();
        NotificationService::destroySingleton();
    }

    Testing::HeadlessOgre ogre_;
    std::vector<std::string> journal_;
    // timeSinceLastEvent 0 and timeSinceLastFrame 0.016: every update in these tests is one 16 ms
    // frame.
    Ogre::FrameEvent frame_{0.0f, 0.016f};
};

} // namespace

TEST_F(ComponentManagerTest, CreatesTheNineteenComponentsInUpdateOrder)
{
    // No build here: getSingleton makes the manager from the standard list, and the expected names
    // give that list's update order.
    ogre_.sceneManager();
    const std::vector<std::string> expected = {
        "KeyboardControl", "Movement", "Physics", "MouseControl", "Spawn", "Camera",
        "ParticleEffect", "Projectile", "Audio", "Health", "Inventory", "Path",
        "HighScore", "Script", "SceneNode", "Behaviour", "Mesh", "Light", "Animation"};
    std::vector<std::string> names;
    for (GameComponent* component : ComponentManager::getSingleton().getComponents())
        names.push_back(component->getName());
    EXPECT_EQ(names, expected);
}

TEST_F(ComponentManagerTest, UnknownNameThrowsWithTheExactText)
{
    build({"Physics", "Mesh"});
    try {
        // Names are matched exactly: "mesh" fails although "Mesh" exists.
        ComponentManager::getSingleton().getComponent("mesh");
        FAIL() << "nothing thrown";
    } catch (const Ogre::Exception& e) {
        EXPECT_EQ(e.getDescription(), "Invalid component name 'mesh'");
        EXPECT_EQ(e.getSource(), "ComponentManager");
    }
    GameObject* object = create();
    // Register and unregister throw Ogre::IOException for an unknown name, and so does the empty
    // name.
    EXPECT_THROW(ComponentManager::getSingleton().registerToComponent(object, "Meshes"),
                 Ogre::IOException);
    EXPECT_THROW(ComponentManager::getSingleton().unregisterFromComponent(object, ""),
                 Ogre::IOException);
}

TEST_F(ComponentManagerTest, RegistersOnceAndIgnoresUnknownUnregistrations)
{
    ComponentManager& manager = build({"Mesh"});
    GameObject* object = create();
    manager.registerToComponent(object, "Mesh");
    // The second registration of the same object never reaches the component. Entries read
    // "name:call:id", and ids start at 0 after a fresh object manager.
    manager.registerToComponent(object, "Mesh");
    EXPECT_EQ(journal_, (std::vector<std::string>{"Mesh:register:0"}));

    GameObject* stranger = create();
    // Unregistering an object that was never registered, or was already unregistered, makes no
    // call to the component.
    manager.unregisterFromComponent(stranger, "Mesh");
    manager.unregisterFromComponent(object, "Mesh");
    manager.unregisterFromComponent(object, "Mesh");
    EXPECT_EQ(journal_, (std::vector<std::string>{"Mesh:register:0", "Mesh:unregister:0"}));
    EXPECT_TRUE(component("Mesh").getRegisteredObjects().empty());
}

TEST_F(ComponentManagerTest, ChangesAskedDuringOwnUpdateApplyAfterItUnregistrationsFirst)
{
    ComponentManager& manager = build({"Script", "Mesh"});
    GameObject* leaving = create();
    GameObject* joining = create();
    GameObject* rejoining = create();
    GameObject* never = create();
    manager.registerToComponent(leaving, "Script");
    manager.registerToComponent(rejoining, "Script");
    journal_.clear();

    // Asked for in descending address order; applied in ascending order.
    auto descending = [](GameObject* a, GameObject* b) {
        // std::less gives a total order even over the addresses of unrelated objects, where the
        // plain < operator does not. Each list puts the higher address first.
        return std::less<GameObject*>()(a, b) ? std::vector<GameObject*>{b, a}
                                              : std::vector<GameObject*>{a, b};
    };
    const std::vector<GameObject*> unregistering = descending(leaving, rejoining);
    const std::vector<GameObject*> registering = descending(joining, rejoining);

    RecordingComponent& script = component("Script");
    // These requests run inside Script's own update, so the manager holds Script's changes until
    // that update returns.
    script.duringUpdate = [&] {
        for (GameObject* object : unregistering)
            manager.unregisterFromComponent(object, "Script");
        for (GameObject* object : registering)
            manager.registerToComponent(object, "Script");
        // never is not registered with Script, so this request is dropped and logs no note: three
        // unregistrations were asked for, but only two notes appear.
        manager.unregisterFromComponent(never, "Script");
        // Only the updating component delays.
        manager.registerToComponent(joining, "Mesh");
        EXPECT_EQ(script.getRegisteredObjects().count(joining), 0u);
        EXPECT_EQ(script.getRegisteredObjects().count(leaving), 1u);
    };
    manager.update(frame_);

    auto id = [](GameObject* object) { return std::to_string(object->getID()); };
    // Seven entries in all. After Script's update come the two delayed unregistrations, then the
    // two delayed registrations, each pair in ascending address order, so the list's last element
    // comes first. Mesh updates last. Because unregistrations run first, rejoining, which is in
    // both lists, ends up registered.
    ASSERT_EQ(journal_.size(), 7u);
    EXPECT_EQ(journal_[0], "Script:update");
    EXPECT_EQ(journal_[1], "Mesh:register:1");
    EXPECT_EQ(journal_[2], "Script:unregister:" + id(unregistering[1]));
    EXPECT_EQ(journal_[3], "Script:unregister:" + id(unregistering[0]));
    EXPECT_EQ(journal_[4], "Script:register:" + id(registering[1]));
    EXPECT_EQ(journal_[5], "Script:register:" + id(registering[0]));
    EXPECT_EQ(journal_[6], "Mesh:update");
    const RegisteredObjects& registered = script.getRegisteredObjects();
    EXPECT_EQ(std::set<GameObject*>(registered.begin(), registered.end()),
              (std::set<GameObject*>{joining, rejoining}));
    EXPECT_EQ(ogre_.gameLog().count(UnregistrationNote), 2u);
    EXPECT_EQ(ogre_.gameLog().count(RegistrationNote), 2u);

    // Both delayed sets were emptied: the next frame applies nothing.
    script.duringUpdate = nullptr;
    ogre_.gameLog().clear();
    journal_.clear();
    // Without new requests this frame writes only the two updates and no note, so both delayed
    // sets were emptied.
    manager.update(frame_);
    EXPECT_EQ(journal_, (std::vector<std::string>{"Script:update", "Mesh:update"}));
    EXPECT_TRUE(ogre_.gameLog().lines().empty());
}

TEST_F(ComponentManagerTest, ThrowingUpdateLeavesTheComponentUsable)
{
    ComponentManager& manager = build({"Health"});
    component("Health").duringUpdate = [] { throw std::runtime_error("boom"); };
    // The exception leaves update. Registering afterwards applies at once, so Health is no longer
    // treated as the component that is updating.
    EXPECT_THROW(manager.update(frame_), std::runtime_error);

    GameObject* object = create();
    manager.registerToComponent(object, "Health");
    EXPECT_EQ(component("Health").getRegisteredObjects().count(object), 1u);
}

TEST_F(ComponentManagerTest, ComponentsOfAnObjectComeInCreationOrder)
{
    ComponentManager& manager = build({"Movement", "Physics", "Camera", "SceneNode"});
    GameObject* object = create();
    GameObject* other = create();
    manager.registerToComponent(object, "SceneNode");
    manager.registerToComponent(object, "Physics");
    manager.registerToComponent(other, "Camera");

    std::vector<GameComponent*> found;
    // Results follow the manager's creation order, Physics before SceneNode, although SceneNode
    // was registered first. Camera belongs to the other object and is left out.
    manager.getComponentsOfObject(object, found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->getName(), "Physics");
    EXPECT_EQ(found[1]->getName(), "SceneNode");

    // Looked up by id, not by address.
    GameObject twin(object->getID());
    found.clear();
    manager.getComponentsOfObject(&twin, found);
    EXPECT_EQ(found.size(), 2u);
    // twin is still alive, yet the lookup then finds nothing: deleting the objects removed their
    // registrations.
    ObjectManager::getSingleton().deleteAllObjects();
    found.clear();
    manager.getComponentsOfObject(&twin, found);
    EXPECT_TRUE(found.empty());
}

TEST_F(ComponentManagerTest, UpdateAdvancesTheNotificationsBeforeAnyComponent)
{
    ComponentManager& manager = build({"Mesh", "Camera"});
    GameObject* object = create();
    NotificationService& notifications = NotificationService::getSingleton();
    // A trace of the loop. In frame 0 the mesh component sees no change, and then the camera sets
    // the name. Frame 1 advances the notifications before any component runs, so the mesh
    // component sees the change. Frame 2 advances them again and the change is gone.
    notifications.advanceFrame();
    std::vector<bool> seen;
    component("Mesh").duringUpdate = [&] {
        seen.push_back(notifications.hasAttributeChanged(object, AttrMeshName));
    };
    // The camera changes the mesh name after the mesh component ran; the
    // mesh component sees the change during the whole next frame.
    component("Camera").duringUpdate = [&] {
        if (seen.size() == 1)
            object->setAttribute(AttrMeshName, "a.mesh", true);
    };
    for (int frame = 0; frame < 3; ++frame)
        manager.update(frame_);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
}

TEST_F(ComponentManagerTest, UpdateObserverIsToldAroundEachComponentInOrder)
{
    ComponentManager& manager = build({"Movement", "Physics", "Mesh"});
    struct Observer : ComponentManager::UpdateObserver
    {
        explicit Observer(std::vector<std::string>& journal) : journal(journal) {}
        void componentUpdateStarting(std::size_t index) override
        {
            journal.push_back("start:" + std::to_string(index));
        }
        void componentUpdateFinished(std::size_t index) override
        {
            journal.push_back("end:" + std::to_string(index));
        }
        std::vector<std::string>& journal;
    } observer(journal_);

    // The observer gets each component's index in update order, just before and just after its
    // update; a null observer turns this off.
    manager.setUpdateObserver(&observer);
    manager.update(frame_);
    EXPECT_EQ(journal_, (std::vector<std::string>{"start:0", "Movement:update", "end:0", "start:1",
                                                  "Physics:update", "end:1", "start:2",
                                                  "Mesh:update", "end:2"}));

    journal_.clear();
    manager.setUpdateObserver(nullptr);
    manager.update(frame_);
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"Movement:update", "Physics:update", "Mesh:update"}));
}

TEST_F(ComponentManagerTest, DestructionReportsObjectsStillRegistered)
{
    ComponentManager& manager = build({"Light", "Audio"});
    GameObject* first = create();
    GameObject* second = create();
    manager.registerToComponent(first, "Light");
    manager.registerToComponent(second, "Light");
    journal_.clear();
    ogre_.gameLog().clear();

    // Destruction logs one line per component, with its count of objects still registered, even a
    // count of zero.
    ComponentManager::destroySingleton();
    EXPECT_TRUE(ogre_.gameLog().contains("LUA: Light: 2 objects still registered when destructing."));
    EXPECT_TRUE(ogre_.gameLog().contains("LUA: Audio: 0 objects still registered when destructing."));
    // In creation order.
    ASSERT_EQ(ogre_.gameLog().lines().size(), 2u);
    EXPECT_NE(ogre_.gameLog().lines()[0].find("Light:"), std::string::npos);
    EXPECT_TRUE(journal_.empty()); // no unregistration calls
    // The object manager is destroyed only after the component manager is gone.
    ObjectManager::destroySingleton(); // no component left to unregister from
}

// Components and objects may outlive the program log (and Ogre's log
// manager): their destructors then report nothing and carry on.
TEST(ComponentWithoutLog, DestructionWithoutLogManagerIsQuiet)
{
    // This test does not use the fixture, so no HeadlessOgre and no Ogre log manager exist. It
    // asserts that before deleting a component that still holds an object.
    ASSERT_EQ(Ogre::LogManager::getSingletonPtr(), nullptr);
    std::vector<std::string> journal;
    auto* component = new RecordingComponent("Mesh", journal);
    GameObject object(3);
    // Registered on the component directly, without any manager; the delete then makes no
    // unregister call.
    component->registerObject(&object);
    delete component;
    EXPECT_EQ(journal, (std::vector<std::string>{"Mesh:register:3"}));
}

namespace {

// Components for the standard list: each notes its construction and
// destruction by name; "Broken" cannot be constructed.
std::vector<std::string> standardJournal;

class NotingComponent : public GameComponent
{
public:
    explicit NotingComponent(const std::string& name) : GameComponent(name)
    {
        standardJournal.push_back("new " + name);
    }
    ~NotingComponent() override { standardJournal.push_back("delete " + getName()); }
    void update(const Ogre::FrameEvent&) override {}
};

// A const char* template argument must point to an object with linkage, hence the constexpr arrays
// below. Each name gives its own factory function.
template <const char* Name>
GameComponent* makeNoting()
{
    return new NotingComponent(Name);
}

// Throws before anything is allocated, so it leaves nothing of its own to free.
GameComponent* makeBroken()
{
    throw std::runtime_error("Broken cannot start");
}

constexpr char PhysicsName[] = "Physics";
constexpr char MeshName[] = "Mesh";

} // namespace

// The manager builds the list it was handed, in its order; when one
// constructor fails, the ones built before it are freed and no manager
// remains.
TEST_F(ComponentManagerTest, BuildsTheHandedListInOrderAndFreesItWhenOneFails)
{
    ComponentManager::setStandardComponents({&makeNoting<PhysicsName>, &makeNoting<MeshName>});
    std::vector<std::string> names;
    // getSingleton builds the handed list now, in the order of the factories.
    for (GameComponent* component : ComponentManager::getSingleton().getComponents())
        names.push_back(component->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"Physics", "Mesh"}));
    ComponentManager::destroySingleton();

    // Cleared because the first build and its destroySingleton also wrote into the journal.
    standardJournal.clear();
    ComponentManager::setStandardComponents(
        {&makeNoting<PhysicsName>, &makeNoting<MeshName>, &makeBroken});
    // The constructor's exception passes out of getSingleton. The journal shows that the two
    // components already built were deleted in the order they were made.
    EXPECT_THROW(ComponentManager::getSingleton(), std::runtime_error);
    EXPECT_EQ(standardJournal,
              (std::vector<std::string>{"new Physics", "new Mesh", "delete Physics", "delete Mesh"}));
    EXPECT_EQ(ComponentManager::getSingletonPtr(), nullptr);
    installGameWiring();
}
