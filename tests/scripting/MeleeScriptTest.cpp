// The melee helpers of the scripts against a nearest-object table.
#include "components/NearestObjectTable.h"
#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/scripting/ScriptTestHost.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"
#include "world/ObjectTypes.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

// An attacker whose table (kept by the test, as physics sensing keeps it)
// lists heroes and enemies by distance.
class MeleeScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        attacker_ = ObjectManager::getSingleton().createObject();
        attacker_->setAttribute(AttrNearestGameObjects, &table_, false);
    }

    void TearDown() override { ObjectManager::destroySingleton(); }

    GameObject* near(int type, float distance, const Ogre::Vector3& position)
    {
        GameObject* object = ObjectManager::getSingleton().createObject();
        object->setAttribute(AttrPosition, position, false);
        NearestObjectsByDistance& byDistance = type == OBJECT_HERO ? heroes_ : enemies_;
        table_[type] = &byDistance;
        byDistance.emplace(distance, object);
        return object;
    }

    // "action:target id" of each interaction queued on the object.
    static std::vector<std::string> queued(const GameObject* object)
    {
        std::vector<std::string> lines;
        const InteractionList* list = object->getAttribute<InteractionList*>(AttrInteractionList);
        for (int i = 0; i < list->size(); ++i) {
            const Interaction* interaction = list->get(i);
            lines.push_back(interaction->getAction() + ":" + std::to_string(interaction->getTarget()->getID()) +
                            " from " + std::to_string(interaction->getSource()->getID()));
        }
        return lines;
    }

    static std::string lua(const GameObject* object)
    {
        return "ObjectManager.instance:getObject(" + std::to_string(object->getID()) + ")";
    }

    static std::string attack(const GameObject* object, int id)
    {
        return "Attack:" + std::to_string(id) + " from " + std::to_string(object->getID());
    }

    ScriptTestHost host_;
    NearestObjectTable table_;
    NearestObjectsByDistance heroes_;
    NearestObjectsByDistance enemies_;
    GameObject* attacker_ = nullptr;
};

} // namespace

// The sphere of radius range / 2 sits range / 2 ahead of the attacker,
// 0.2 back in x and z, at height 1 whatever the attacker's height: with the
// attacker at (0.2, h, 0.2) facing +Z and range 4 its centre is (0, 1, 2).
// Hits are queued on the source, nearest first; the attacker's facing turns
// the sphere.
TEST_F(MeleeScene, AttackMeleeQueuesTheEnemiesInsideTheSphereOnTheSource)
{
    GameObject* source = ObjectManager::getSingleton().createObject();
    GameObject* onTop = near(OBJECT_ZOMBIE, 3.0f, Ogre::Vector3(0, 3, 2));      // on the sphere
    GameObject* centre = near(OBJECT_ZOMBIE, 2.0f, Ogre::Vector3(0, 1, 2));     // at its centre
    near(OBJECT_ZOMBIE, 1.0f, Ogre::Vector3(0.2f, 0, 0.2f));                    // at the attacker's feet
    near(OBJECT_ZOMBIE, 4.0f, Ogre::Vector3(0, 1, 4.01f));                      // just beyond
    GameObject* aside = near(OBJECT_ZOMBIE, 5.0f, Ogre::Vector3(2, 1, 0));      // beside, not ahead
    near(OBJECT_HERO, 0.5f, Ogre::Vector3(0, 1, 2));                            // heroes are not hit
    struct Case
    {
        float height;
        Ogre::Quaternion facing;
        std::vector<std::string> expected;
    };
    const Ogre::Quaternion right(Ogre::Degree(90), Ogre::Vector3::UNIT_Y); // +Z turns to +X
    for (const Case& c : {Case{0.0f, Ogre::Quaternion::IDENTITY, {attack(source, centre->getID()), attack(source, onTop->getID())}},
                          Case{50.0f, Ogre::Quaternion::IDENTITY, {attack(source, centre->getID()), attack(source, onTop->getID())}},
                          Case{0.0f, right, {attack(source, aside->getID())}}}) {
        SCOPED_TRACE(c.height);
        attacker_->setAttribute(AttrPosition, Ogre::Vector3(0.2f, c.height, 0.2f), false);
        attacker_->setAttribute(AttrEntityOrientation, c.facing, false);
        ASSERT_EQ(host_.run("attackMelee(" + lua(attacker_) + ", " + lua(source) + ", 4, 99)"), "");
        EXPECT_EQ(queued(source), c.expected);
        EXPECT_TRUE(queued(attacker_).empty());
        source->getAttribute<InteractionList*>(AttrInteractionList)->clear();
    }
}

// Range 0 is a point: only an enemy exactly there is hit. Without enemies in
// the table nothing is read and nothing queued.
TEST_F(MeleeScene, AttackMeleeWithRangeZeroOrNoEnemies)
{
    attacker_->setAttribute(AttrPosition, Ogre::Vector3(0.2f, 0, 0.2f), false);
    attacker_->setAttribute(AttrEntityOrientation, Ogre::Quaternion::IDENTITY, false);
    // No enemy entry (a hero at the very centre is no enemy): nothing queued.
    near(OBJECT_HERO, 1.0f, Ogre::Vector3(0, 1, 0));
    ASSERT_EQ(host_.run("attackMelee(" + lua(attacker_) + ", " + lua(attacker_) + ", 0, 0)"), "");
    EXPECT_TRUE(queued(attacker_).empty());

    GameObject* exact = near(OBJECT_ZOMBIE, 1.0f, Ogre::Vector3(0, 1, 0));
    near(OBJECT_ZOMBIE, 1.5f, Ogre::Vector3(0, 1, 0.001f));
    ASSERT_EQ(host_.run("attackMelee(" + lua(attacker_) + ", " + lua(attacker_) + ", 0, 0)"), "");
    EXPECT_EQ(queued(attacker_), std::vector<std::string>{attack(attacker_, exact->getID())});
}

// Each call attacks the nearest hero and the nearest enemy, which then leaves
// the table: a second call attacks the second nearest.
TEST_F(MeleeScene, AttackZombiesInQueryRadiusTakesTheNearestEnemyEachCall)
{
    GameObject* hero = near(OBJECT_HERO, 2.5f, Ogre::Vector3::ZERO);
    GameObject* second = near(OBJECT_ZOMBIE, 2.0f, Ogre::Vector3::ZERO);
    GameObject* third = near(OBJECT_ZOMBIE, 3.0f, Ogre::Vector3::ZERO);
    GameObject* first = near(OBJECT_ZOMBIE, 1.0f, Ogre::Vector3::ZERO);
    ASSERT_EQ(host_.run("local me = " + lua(attacker_) + " AttackZombiesInQueryRadius(me) AttackZombiesInQueryRadius(me)"), "");
    EXPECT_EQ(queued(attacker_),
              (std::vector<std::string>{attack(attacker_, hero->getID()), attack(attacker_, first->getID()),
                                        attack(attacker_, hero->getID()), attack(attacker_, second->getID())}));
    EXPECT_EQ(enemies_.size(), 1u);
    EXPECT_EQ(enemies_.begin()->second, third);
}

// An object deleted after physics built the table is passed over, never read.
TEST_F(MeleeScene, ObjectsDeletedSinceTheTableWasBuiltAreSkipped)
{
    attacker_->setAttribute(AttrPosition, Ogre::Vector3(0.2f, 0, 0.2f), false);
    attacker_->setAttribute(AttrEntityOrientation, Ogre::Quaternion::IDENTITY, false);
    GameObject* gone = near(OBJECT_ZOMBIE, 1.0f, Ogre::Vector3(0, 1, 2));
    GameObject* kept = near(OBJECT_ZOMBIE, 2.0f, Ogre::Vector3(0, 1, 2));
    GameObject* goneHero = near(OBJECT_HERO, 1.0f, Ogre::Vector3::ZERO);
    ObjectManager::getSingleton().destroyObject(gone->getID());
    ObjectManager::getSingleton().destroyObject(goneHero->getID());

    ASSERT_EQ(host_.run("attackMelee(" + lua(attacker_) + ", " + lua(attacker_) + ", 4, 0)"), "");
    EXPECT_EQ(queued(attacker_), std::vector<std::string>{attack(attacker_, kept->getID())});
    attacker_->getAttribute<InteractionList*>(AttrInteractionList)->clear();

    // (Freed in between: the table holds a pointer to freed memory.)
    near(OBJECT_ZOMBIE, 0.5f, Ogre::Vector3::ZERO);
    ObjectManager::getSingleton().destroyObject(ObjectManager::getSingleton().getObjectIds().back());
    ASSERT_EQ(host_.run("AttackZombiesInQueryRadius(" + lua(attacker_) + ")"), "");
    EXPECT_EQ(queued(attacker_), std::vector<std::string>{attack(attacker_, kept->getID())});
}
