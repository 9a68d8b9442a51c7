#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "platform/Sound.h"
#include "platform/SoundListener.h"
#include "platform/SoundManager.h"
#include "tests/audio/AudioFixture.h"
#include "world/SoundList.h"

#include <OgreFrameListener.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace Wyrmhollow;

namespace {

// Sounds (silent mode, deterministic): shot 0.25 s, pickup 0.3 s,
// reload 0.5 s, growl 1 s.
class SoundListTest : public ::testing::Test
{
protected:
    SoundListTest()
    {
        hero_ = ObjectManager::getSingleton().createObject(); // id 0
        other_ = ObjectManager::getSingleton().createObject();
        for (GameObject* object : {hero_, other_}) {
            Ogre::SceneNode* node = audio_.scene()->getRootSceneNode()->createChildSceneNode();
            object->setAttribute(AttrSceneNode, node, false);
        }
        list_ = std::make_unique<SoundList>(other_);
    }

    ~SoundListTest() override { list_.reset(); }

    // One frame as the audio component runs it.
    void frame(SoundList& list, float dt = 0.05f)
    {
        audio_.sounds().update(dt);
        Ogre::FrameEvent evt;
        evt.timeSinceLastFrame = dt;
        list.update(evt);
    }
    void frame(float dt = 0.05f) { frame(*list_, dt); }

    // Names of the started sounds that play now, e.g. "A" or "A,B".
    std::string playing(const SoundList& list) const
    {
        std::string names;
        for (auto& started : list.getStartedSounds()) {
            Sound* sound = audio_.sounds().getSound(started.second->uniqueName);
            if (sound && sound->isPlaying())
                names += (names.empty() ? "" : ",") + started.first;
        }
        return names;
    }

    // What played over `seconds`, each change once: "A|B|C|" ("" is silence).
    std::string timeline(double seconds, float dt = 0.05f)
    {
        std::string result;
        for (int i = 0; i < int(seconds / dt + 0.5); ++i) {
            frame(dt);
            std::string now = playing(*list_);
            if (now != last_)
                result += now + "|";
            last_ = now;
        }
        return result;
    }

    static Ogre::SceneNode* nodeOf(GameObject* object)
    {
        return object->getAttribute<Ogre::SceneNode*>(AttrSceneNode);
    }

    mutable Testing::AudioFixture audio_;
    GameObject* hero_;
    GameObject* other_;
    std::unique_ptr<SoundList> list_;
    std::string last_ = "?";
};

TEST_F(SoundListTest, AQueuePlaysItsSoundsOneAfterAnotherInOrder)
{
    list_->addSoundToDefaultQueue("A", "shot.ogg");
    list_->addSoundToDefaultQueue("B", "reload.ogg");
    list_->addSoundToDefaultQueue("C", "pickup.ogg");
    std::string seen = timeline(0.4);
    list_->addSoundToDefaultQueue("D", "shot.ogg"); // while B plays
    seen += timeline(1.5);
    EXPECT_EQ(seen, "A|B|C|D||");
    EXPECT_TRUE(list_->getQueue("DEFAULT").empty());
    EXPECT_EQ(nodeOf(other_)->numChildren(), 0u);
}

TEST_F(SoundListTest, QueuesPlaySideBySideAndInstantSoundsOverlap)
{
    list_->addSoundToQueue("voice", "V", "reload.ogg");
    list_->addSoundToQueue("steps", "S", "shot.ogg");
    list_->addInstantSound("X", "pickup.ogg");
    list_->addInstantSound("X", "pickup.ogg");
    frame();
    EXPECT_EQ(playing(*list_), "S,V,X,X");
    std::set<std::string> unique;
    for (auto& started : list_->getStartedSounds())
        unique.insert(started.second->uniqueName);
    EXPECT_EQ(unique.size(), 4u);
    EXPECT_EQ(nodeOf(other_)->numChildren(), 4u);
}

// The named-queue form reads (plays, extra); the default-queue form reads
// (loop switch, plays), so (3, 9) there makes a sound that loops.
TEST_F(SoundListTest, TheTwoFourArgumentFormsReadTheirNumbersDifferently)
{
    list_->addSoundToQueue("q", "thrice", "shot.ogg", 3, 9);
    list_->addSoundToDefaultQueue("looped", "shot.ogg", 3, 9);
    list_->addSoundToDefaultQueue("after", "pickup.ogg");
    double heard = 0;
    for (int i = 0; i < 40; ++i) { // 2 s
        frame();
        if (list_->getStartedSounds().count("thrice"))
            heard += 0.05;
    }
    EXPECT_NEAR(heard, 0.75, 0.11); // three plays of 0.25 s, then released
    EXPECT_EQ(list_->getStartedSounds().count("thrice"), 0u);
    EXPECT_EQ(playing(*list_), "looped"); // keeps the default queue busy
    ASSERT_EQ(list_->getQueue("DEFAULT").size(), 2u);
    EXPECT_EQ(list_->getQueue("q").size(), 0u);

    list_->removeSound("looped"); // ends after this pass and its 8 plays left
    EXPECT_EQ(timeline(2.0), "looped|");
    EXPECT_EQ(timeline(1.0), "after||");
}

TEST_F(SoundListTest, RemoveSoundLetsALoopFinishOrCutsItOff)
{
    list_->addInstantSound("gentle", "growl.ogg", true);
    list_->addInstantSound("cut", "growl.ogg", true);
    frame();
    EXPECT_EQ(nodeOf(other_)->numChildren(), 2u);
    timeline(1.3); // both are in their second pass
    list_->removeSound("gentle");
    list_->removeSound("cut", false, false);
    frame();
    EXPECT_EQ(playing(*list_), "gentle");
    EXPECT_EQ(list_->getStartedSounds().count("cut"), 0u);
    EXPECT_FALSE(audio_.sounds().hasSound(
        "cut")); // the sound went with the entry (its unique name differs)
    EXPECT_EQ(nodeOf(other_)->numChildren(), 1u);
    EXPECT_EQ(timeline(1.0), "gentle||");
    EXPECT_EQ(nodeOf(other_)->numChildren(), 0u);
    EXPECT_EQ(audio_.sounds().getSoundCount(), 0u);
}

TEST_F(SoundListTest, RemovingFromQueuesKeepsOnlyWhatAlreadyPlays)
{
    for (const char* name : {"A", "B", "A", "C"})
        list_->addSoundToQueue("q", name, "shot.ogg");
    list_->addSoundToDefaultQueue("A", "shot.ogg");
    list_->addSoundToDefaultQueue("A", "shot.ogg");
    frame();
    list_->removeSound("A", true, true);
    EXPECT_EQ(list_->getQueue("q").size(), 3u);       // A (playing), B, C
    EXPECT_EQ(list_->getQueue("DEFAULT").size(), 1u); // its playing A
    list_->removeQueue("q");
    list_->removeQueue("nothing");
    list_->removeSound("nothing", false, false);
    EXPECT_EQ(list_->getQueue("q").size(), 1u);
    EXPECT_EQ(timeline(1.0), "A,A||");
}

TEST_F(SoundListTest, RemoveAllEitherLetsEverythingEndOrStopsItAtOnce)
{
    list_->addInstantSound("loop", "growl.ogg", true);
    list_->addSoundToQueue("q", "first", "growl.ogg", true);
    list_->addSoundToQueue("q", "second", "growl.ogg");
    frame();
    list_->removeAll();
    EXPECT_EQ(timeline(1.1), "first,loop||");

    list_->addInstantSound("loop", "growl.ogg", true);
    list_->addSoundToQueue("q", "first", "growl.ogg", true);
    frame();
    list_->removeAll(false);
    frame();
    EXPECT_EQ(playing(*list_), "");
    EXPECT_EQ(nodeOf(other_)->numChildren(), 0u);
}

// A queued entry that becomes first in a frame with other changes starts
// once: one started record, one play used, one child node.
TEST_F(SoundListTest, AQueuedEntryEndingInADirtyFrameStartsExactlyOnce)
{
    list_->addSoundToQueue("q", "A", "shot.ogg");
    list_->addSoundToQueue("q", "B", "reload.ogg");
    for (int i = 0; i < 8; ++i) { // A ends in one of these frames, each of them dirty
        list_->addInstantSound("x" + std::to_string(i), "shot.ogg");
        frame();
    }
    ASSERT_EQ(list_->getStartedSounds().count("A"), 0u);
    ASSERT_EQ(list_->getStartedSounds().count("B"), 1u);
    EXPECT_EQ(list_->getStartedSounds().find("B")->second->playsLeft, 0);
    EXPECT_EQ(nodeOf(other_)->numChildren(), list_->getStartedSounds().size());
    timeline(1.0);
    EXPECT_EQ(playing(*list_), "");
    EXPECT_EQ(audio_.sounds().getSoundCount(), 0u);
}

// Sounds hang on the object's scene node as it is when they start; the
// list never touches a node the mesh component may have replaced.
TEST_F(SoundListTest, SoundsTakeTheNodeOfTheMomentAndSurviveItsReplacement)
{
    list_->addInstantSound("old", "growl.ogg", true);
    frame();
    Ogre::SceneNode* oldNode = nodeOf(other_);
    Ogre::SceneNode* newNode = audio_.scene()->getRootSceneNode()->createChildSceneNode();
    newNode->setPosition(5, 0, 0);
    other_->setAttribute(AttrSceneNode, newNode, false);
    audio_.scene()->destroySceneNode(oldNode);
    list_->addInstantSound("new", "shot.ogg");
    frame();
    EXPECT_EQ(newNode->numChildren(), 1u);
    EXPECT_EQ(playing(*list_), "new,old");
    list_->removeSound("old", false, false);
    frame();
    list_.reset(); // destroys the remaining sound and its node
    EXPECT_EQ(newNode->numChildren(), 0u);
    EXPECT_EQ(audio_.sounds().getSoundCount(), 0u);
}

TEST_F(SoundListTest, TheHerosListMovesTheListenerToItsWorldPosition)
{
    Ogre::SceneNode* parent = audio_.scene()->getRootSceneNode()->createChildSceneNode();
    parent->setPosition(100, 0, 0);
    Ogre::SceneNode* heroNode = parent->createChildSceneNode(Ogre::Vector3(1, 2, 3));
    hero_->setAttribute(AttrSceneNode, heroNode, false);
    SoundList heroList(hero_);
    nodeOf(other_)->setPosition(-50, 0, 0);

    frame(*list_);
    EXPECT_EQ(audio_.sounds().getListener()->getPosition(), Ogre::Vector3::ZERO);
    frame(heroList);
    EXPECT_EQ(audio_.sounds().getListener()->getPosition(), Ogre::Vector3(101, 2, 3));
    heroNode->setPosition(0, 0, 7);
    frame(heroList);
    EXPECT_EQ(audio_.sounds().getListener()->getPosition(), Ogre::Vector3(100, 0, 7));
}

// An object with a mesh plays its sounds where the mesh is drawn (the mesh
// node may be offset from the object's own node); without one, at its node.
TEST_F(SoundListTest, SoundsAndTheListenerFollowTheMeshNodeWhenThereIsOne)
{
    struct Case
    {
        bool meshNode;
        Ogre::Vector3 listener; // where the hero's list puts the listener
    };
    const Case cases[] = {{true, Ogre::Vector3(10, 3, 0)}, {false, Ogre::Vector3(10, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meshNode ? "with a mesh node" : "without a mesh node");
        Ogre::SceneNode* node = audio_.scene()->getRootSceneNode()->createChildSceneNode();
        node->setPosition(10, 0, 0);
        hero_->setAttribute(AttrSceneNode, node, false);
        Ogre::SceneNode* meshNode = nullptr;
        if (c.meshNode) {
            meshNode = node->createChildSceneNode(Ogre::Vector3(0, 3, 0));
            hero_->setAttribute(AttrEntitySceneNode, meshNode, false);
        }
        {
            SoundList heroList(hero_);
            heroList.addInstantSound("step", "growl.ogg");
            frame(heroList);
            EXPECT_EQ(playing(heroList), "step");
            Ogre::SceneNode* holder = c.meshNode ? meshNode : node;
            ASSERT_EQ(holder->numChildren(), 1u);
            // The sound's own node: a new child of the holder with the sound on it.
            auto* soundNode = static_cast<Ogre::SceneNode*>(holder->getChild(0));
            ASSERT_NE(soundNode, meshNode);
            EXPECT_EQ(soundNode->numAttachedObjects(), 1u);
            EXPECT_EQ(node->numChildren(), 1u) << "nothing else hangs on the object's node";
            frame(heroList);
            EXPECT_EQ(audio_.sounds().getListener()->getPosition(), c.listener);
        }
        if (hero_->attributeExists(AttrEntitySceneNode))
            hero_->removeAttribute(AttrEntitySceneNode);
        hero_->setAttribute(AttrSceneNode, static_cast<Ogre::SceneNode*>(nullptr), false);
        audio_.scene()->destroySceneNode(node);
        if (meshNode)
            audio_.scene()->destroySceneNode(meshNode);
    }
}

TEST_F(SoundListTest, DestroyingTheListFreesWaitingAndPlayingSounds)
{
    list_->addSoundToQueue("q", "A", "growl.ogg");
    list_->addSoundToQueue("q", "B", "growl.ogg");
    list_->addInstantSound("C", "growl.ogg");
    frame();
    list_->addInstantSound("waiting", "shot.ogg");
    list_.reset();
    EXPECT_EQ(audio_.sounds().getSoundCount(), 0u);
    EXPECT_EQ(audio_.sounds().getSourcesInUse(), 0);
    EXPECT_EQ(nodeOf(other_)->numChildren(), 0u);
}

} // namespace
