/*
 * Drives AnimationComponent against a headless Ogre, using the shipped character media and
 * temporary definition files. Registering an object must give it a BlendManager bound to its
 * entity, runUpdate must advance the active states, and unregistering must remove the manager
 * again. Other tests cover objects lacking an entity or a skeleton, entities rebuilt by
 * MeshComponent, and several or damaged *_anim.xml files. Damaged files stop construction with an
 * Ogre::Exception naming the file and row. The last test feeds cut and altered copies of the
 * shipped definitions straight to AnimationStateParser and accepts only XmlError as a failure.
 */
#include "PlatformConfig.h"
#include "animation/AnimationComponent.h"
#include "animation/AnimationNode.h"
#include "animation/AnimationStateParser.h"
#include "animation/BlendManager.h"
#include "components/MeshComponent.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "platform/XmlError.h"
#include "tests/graphics/FrameEvents.h"
#include "tests/platform/TestFiles.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

struct AnimationComponentTest : ::testing::Test {
    HeadlessOgre ogre;
    std::vector<GameObject*> objects;

    // Destroying the object manager after each test drops every object it made, so objects and
    // attributes do not carry into the next test.
    void TearDown() override { ObjectManager::destroySingleton(); }

    // Adds the shipped media archive as a zip location. Tests that need the hero or zombie meshes
    // and their definitions call this before constructing the component, which reads the
    // definitions as it is built.
    void addShippedMedia() { ogre.addResourceLocation(std::string(WH_RUN_DIR) + "/Core.dll", "Zip"); }
    Ogre::Entity* entityOf(const std::string& mesh, const std::string& name)
    {
        // Entity names must be unique in the scene manager, which is why each caller passes its
        // own name.
        return ogre.sceneManager()->createEntity(name, mesh, "Kestrun");
    }
    GameObject* objectWith(Ogre::Entity* entity)
    {
        // The entity is only stored as an attribute; the component looks it up there when the
        // object is registered.
        GameObject* object = ObjectManager::getSingleton().createObject();
        object->setAttribute(AttrEntity, entity, false);
        return object;
    }
    static BlendManager* blendManagerOf(GameObject* object)
    {
        return object->getAttribute<BlendManager*>(AttrAnimationBlendManager);
    }
};

TEST_F(AnimationComponentTest, ShippedCharactersHoldEveryStateTheirDefinitionsName)
{
    addShippedMedia();
    AnimationComponent component;
    struct Character {
        const char* mesh;
        const char* skeleton;
        std::vector<std::string> required;
    };
    const Character characters[] = {
        // The keyboard asks for these five every frame.
        {"hero.mesh", "hero.skeleton", {"Idle", "Run", "StrafeLeft", "StrafeRight", "WalkBackwards"}},
        {"zombie.mesh", "zombie.skeleton", {"Walk", "Attack", "Hit", "Die"}},
    };
    for (const Character& c : characters) {
        SCOPED_TRACE(c.mesh);
        const ActorDefinition* actor = component.findActor(c.skeleton);
        ASSERT_NE(actor, nullptr);
        Ogre::Entity* entity = entityOf(c.mesh, c.mesh);
        ASSERT_TRUE(entity->hasSkeleton());
        EXPECT_EQ(entity->getMesh()->getSkeletonName(), c.skeleton);
        // Names of all defined states, used to check the references between states.
        std::set<std::string> names;
        for (const AnimationStateDefinition& state : actor->states)
            names.insert(state.name);
        for (const std::string& name : c.required)
            EXPECT_EQ(names.count(name), 1u) << name;

        // Each state's follow-up and body part must name something defined, and its bone weights
        // must name bones the real skeleton has.
        for (const AnimationStateDefinition& state : actor->states) {
            SCOPED_TRACE(state.name);
            if (!state.followUpState.empty())
                EXPECT_EQ(names.count(state.followUpState), 1u);
            if (!state.bodyPart.empty())
                EXPECT_EQ(actor->boneGroups.count(state.bodyPart), 1u);
            for (const auto& bone : state.boneWeights)
                EXPECT_TRUE(entity->getSkeleton()->hasBone(bone.first)) << bone.first;
            // A fresh blend manager for each state, so one state's activation cannot affect the
            // next.
            BlendManager blend(entity, actor);
            EXPECT_NO_THROW(blend.setAnimationState(state.name));
            EXPECT_NO_THROW(blend.update(frameOf(5.0f)));
        }
    }
}

TEST_F(AnimationComponentTest, RegisteredObjectsAreAnimatedUntilTheyLeave)
{
    addShippedMedia();
    AnimationComponent component;
    GameObject* zombie = objectWith(entityOf("zombie.mesh", "Zombie"));
    component.registerObject(zombie);
    ASSERT_TRUE(zombie->attributeExists(AttrAnimationBlendManager));
    BlendManager* blend = blendManagerOf(zombie);
    EXPECT_EQ(blend->getEntity(), zombie->getAttribute<Ogre::Entity*>(AttrEntity));

    blend->setAnimationState("Walk");
    // One update of 0.25 s moves the active Walk state's time to 0.25.
    component.runUpdate(frameOf(0.25f));
    Ogre::AnimationState* walk = blend->getEntity()->getAnimationState("Walk");
    EXPECT_FLOAT_EQ(walk->getTimePosition(), 0.25f);

    // Unregistering removes the attribute and also disables the Ogre animation state that had been
    // enabled.
    component.unregisterObject(zombie);
    EXPECT_FALSE(zombie->attributeExists(AttrAnimationBlendManager));
    EXPECT_FALSE(walk->getEnabled());
}

TEST_F(AnimationComponentTest, ObjectsWithoutEntityOrSkeleton)
{
    AnimationComponent component;
    GameObject* bare = ObjectManager::getSingleton().createObject();
    // Registering an object with no entity attribute throws an Ogre::Exception from the attribute
    // lookup.
    try {
        component.registerObject(bare);
        ADD_FAILURE() << "no exception";
    } catch (const Ogre::Exception& e) {
        EXPECT_EQ(e.getDescription(), "Attribute 7 not found!");
    }
    // Unregistering an object that never got a blend manager must still pass without error.
    component.unregisterObject(bare);

    // A plane mesh has no skeleton, so its entity gets no blend manager, and a log line names the
    // object's id.
    Ogre::MeshPtr plane = Ogre::MeshManager::getSingleton().createPlane(
        "Plane", "General", Ogre::Plane(Ogre::Vector3::UNIT_Z, 0), 1, 1);
    GameObject* flat = objectWith(ogre.sceneManager()->createEntity("Flat", plane));
    component.registerObject(flat);
    EXPECT_FALSE(flat->attributeExists(AttrAnimationBlendManager));
    EXPECT_TRUE(ogre.gameLog().contains("Animation: object " + std::to_string(flat->getID()) +
                                        " has an entity without skeleton and gets no blend manager."));
    // Updating and unregistering such an object must still work.
    component.runUpdate(frameOf(0.1f));
    component.unregisterObject(flat);
}

TEST_F(AnimationComponentTest, ObjectsThatLostTheirEntityAreSkippedOthersStillAdvance)
{
    addShippedMedia();
    AnimationComponent component;
    GameObject* first = objectWith(entityOf("zombie.mesh", "First"));
    GameObject* second = objectWith(entityOf("zombie.mesh", "Second"));
    component.registerObject(first);
    component.registerObject(second);
    blendManagerOf(first)->setAnimationState("Walk");
    blendManagerOf(second)->setAnimationState("Walk");
    Ogre::Entity* firstEntity = first->getAttribute<Ogre::Entity*>(AttrEntity);
    // The entity attribute is removed after registration. The update must skip this object and
    // still go on to the others.
    first->removeAttribute(AttrEntity);
    component.runUpdate(frameOf(0.5f));
    // The first entity's state stays at 0 while the second one moves by the full 0.5.
    EXPECT_FLOAT_EQ(firstEntity->getAnimationState("Walk")->getTimePosition(), 0.0f);
    EXPECT_FLOAT_EQ(blendManagerOf(second)->getEntity()->getAnimationState("Walk")->getTimePosition(), 0.5f);
    component.unregisterObject(first);
    component.unregisterObject(second);
}

TEST_F(AnimationComponentTest, ARebuiltEntityGetsItsBlendManagerRebuiltInTheSameFrame)
{
    addShippedMedia();
    MeshComponent meshes;
    AnimationComponent component;
    GameObject* zombie = ObjectManager::getSingleton().createObject();
    zombie->setAttribute(AttrSceneNode, ogre.sceneManager()->getRootSceneNode()->createChildSceneNode(), false);
    zombie->setAttribute(AttrMeshName, std::string("zombie.mesh"), false);
    // The mesh component builds the entity from the scene node and AttrMeshName. It is registered
    // first so that the entity exists when the animation component registers.
    meshes.registerObject(zombie);
    component.registerObject(zombie);
    blendManagerOf(zombie)->setAnimationState("Walk");
    component.runUpdate(frameOf(0.1f));

    // A new mesh: the mesh component destroys the old entity and makes a new
    // one; the animation component runs later in the same frame.
    zombie->setAttribute(AttrMeshName, std::string("hero.mesh"), false);
    meshes.createEntity(zombie);
    Ogre::Entity* rebuilt = zombie->getAttribute<Ogre::Entity*>(AttrEntity);
    ASSERT_EQ(rebuilt->getMesh()->getName(), "hero.mesh");
    BlendManager* blend = blendManagerOf(zombie);
    EXPECT_EQ(blend->getEntity(), rebuilt);
    // The rebuilt blend manager starts with no active states, before any runUpdate has run.
    EXPECT_TRUE(blend->getActiveStateNames().empty());
    // An update with nothing active, then Run is set, then one update. Run's time of 0.1 shows
    // that only the last update advanced it.
    component.runUpdate(frameOf(0.1f));
    blend->setAnimationState("Run"); // the hero's states now
    component.runUpdate(frameOf(0.1f));
    EXPECT_FLOAT_EQ(rebuilt->getAnimationState("Run")->getTimePosition(), 0.1f);

    // An object the animation component does not hold is left alone.
    GameObject* other = ObjectManager::getSingleton().createObject();
    other->setAttribute(AttrSceneNode, ogre.sceneManager()->getRootSceneNode()->createChildSceneNode(), false);
    other->setAttribute(AttrMeshName, std::string("zombie.mesh"), false);
    meshes.registerObject(other);
    other->setAttribute(AttrMeshName, std::string("hero.mesh"), false);
    meshes.createEntity(other);
    EXPECT_FALSE(other->attributeExists(AttrAnimationBlendManager));

    // Unregistered in reverse order of registration.
    component.unregisterObject(zombie);
    meshes.unregisterObject(zombie);
    meshes.unregisterObject(other);
}

TEST_F(AnimationComponentTest, TheFirstFileReadWinsAndABadFileIsNamed)
{
    TempFolder folder;
    // Both files define the same skeleton and differ only in the state name, which the %
    // placeholder sets to the file's letter.
    const std::string actor = "<Actors><Actor skeletonFile='x.skeleton'><State name='%'>"
                              "<AnimationName>A</AnimationName></State></Actor></Actors>";
    for (const char* name : {"a", "b"}) {
        std::string text = actor;
        text.replace(text.find('%'), 1, name);
        std::ofstream(folder / (std::string(name) + "_anim.xml")) << text;
    }
    ogre.addResourceLocation(folder.path().string(), "FileSystem");
    // Ogre's listing order decides which file counts as read first, so the test compares against
    // whatever it lists first.
    Ogre::StringVectorPtr order =
        Ogre::ResourceGroupManager::getSingleton().findResourceNames("Kestrun", "*_anim.xml");
    ASSERT_EQ(order->size(), 2u);
    {
        AnimationComponent component;
        ASSERT_NE(component.findActor("x.skeleton"), nullptr);
        // The state named after the first listed file is kept; the other file's actor for
        // x.skeleton is dropped.
        EXPECT_EQ(component.findActor("x.skeleton")->states.at(0).name, order->front().substr(0, 1));
    }

    // A State without a name attribute makes this new file fail.
    std::ofstream(folder / "broken_anim.xml") << "<Actors><Actor skeletonFile='y.skeleton'><State/></Actor></Actors>";
    // Removing and re-adding the location makes the newly written file visible to the resource
    // group.
    Ogre::ResourceGroupManager::getSingleton().removeResourceLocation(folder.path().string(), "Kestrun");
    ogre.addResourceLocation(folder.path().string(), "FileSystem");
    // The failure stops the start-up as Ogre's own do (the start-up's error
    // box takes Ogre exceptions), naming the file, its row and what is wrong.
    try {
        AnimationComponent component;
        ADD_FAILURE() << "no error";
    } catch (const Ogre::Exception& e) {
        EXPECT_EQ(e.getDescription(), "Animation definitions broken_anim.xml, row 1: Could not "
                                      "find attribute 'name' for State");
        EXPECT_EQ(e.getSource(), "AnimationComponent");
    }
}

// Damaged definition files ended the game at start in terminate: the
// reader's error left the constructor as no exception the start-up shows.
TEST_F(AnimationComponentTest, ADamagedDefinitionFileEndsTheStartWithAnErrorNamingFileAndRow)
{
    struct Case
    {
        const char* text;
        int row;
        const char* piece;
    };
    // 100000 nested Actor elements on the line after Actors, which must be reported with the
    // nesting message on row 2.
    std::string deep = "<Actors>\n";
    for (int i = 0; i < 100000; ++i)
        deep += "<Actor>";
    const Case cases[] = {
        {"<Actors>\n<Actor skeletonFile='y.skeleton'>\n<State name='S'><Loop>tr", -1, ""},
        {"<Actions>\n<Actor skeletonFile='y.skeleton'><State name='S'><Loop>true</Loop></State>"
         "</Actor></Actions>", 0, "root element 'Actors' missing"},
        {"<Actors>\n<Actor>\n<State name='S'><Loop>true</Loop></State></Actor></Actors>", 2,
         "Could not find attribute 'skeletonFile' for Actor"},
        {"<Actors><Actor skeletonFile='y.skeleton'>\n<State name='S'><BoneWeights>\n"
         "<B name='Spine' weight='inf'/></BoneWeights></State></Actor></Actors>", 3,
         "Bone weight 'inf' of bone 'Spine' is not a number"},
        {deep.c_str(), 2, "nested deeper than"},
    };
    TempFolder folder;
    // An empty file is written before the location is added so that it is already present when the
    // location is indexed; each case then rewrites its contents.
    writeFile(folder / "damaged_anim.xml", "");
    ogre.addResourceLocation(folder.path().string(), "FileSystem");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case so that the log check sees only this case's error line.
        ogre.gameLog().clear();
        writeFile(folder / "damaged_anim.xml", c.text);
        // A truncated file: the parser tells the row.
        const std::string where =
            "damaged_anim.xml, row " + (c.row < 0 ? std::string() : std::to_string(c.row) + ": ");
        try {
            AnimationComponent component;
            ADD_FAILURE() << "no error";
        } catch (const Ogre::Exception& e) {
            // rfind at position 0 is a prefix test: the description must start with the file and
            // the row.
            EXPECT_EQ(e.getDescription().rfind("Animation definitions " + where, 0), 0u)
                << e.getDescription();
            EXPECT_NE(e.getDescription().find(c.piece), std::string::npos) << e.getDescription();
        }
        // The same error is also logged, with an ERROR: prefix.
        EXPECT_TRUE(ogre.gameLog().containsText("ERROR: Animation definitions " + where));
    }
}

TEST_F(AnimationComponentTest, TruncatedAndMutatedShippedDefinitionsNeverCrash)
{
    for (const char* file : {"hero_anim.xml", "zombie_anim.xml"}) {
        SCOPED_TRACE(file);
        std::ifstream in(std::string(WH_SOURCE_DIR) + "/media/core/" + file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty());
        std::vector<std::string> copies;
        // Prefixes of every seventh length, starting with the empty one.
        for (std::size_t length = 0; length < text.size(); length += 7)
            copies.push_back(text.substr(0, length));
        // At every fifth position, one copy gets a character picked from this table by the
        // position modulo 7, and another copy has that character deleted.
        const char replacements[] = {'<', '>', '"', '/', ' ', 'x', '\0'};
        for (std::size_t at = 0; at < text.size(); at += 5) {
            std::string mutated = text;
            mutated[at] = replacements[at % sizeof(replacements)];
            copies.push_back(mutated);
            copies.push_back(text.substr(0, at) + text.substr(at + 1));
        }
        int failures = 0;
        // Each copy gets a fresh map and parser. Any exception other than XmlError escapes this
        // loop and fails the test.
        for (const std::string& copy : copies) {
            std::map<std::string, ActorDefinition> actors;
            AnimationStateParser parser;
            try {
                parser.loadText(copy, file, actors);
            } catch (const XmlError& e) {
                ++failures;
                EXPECT_EQ(e.file(), file);
            }
        }
        EXPECT_GT(failures, 0); // the truncated copies at least
    }
}

} // namespace
