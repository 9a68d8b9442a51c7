// Clothing and held items as the scripts put them on skeletons and bones.
#include "animation/ActorDefinition.h"
#include "animation/BlendManager.h"
#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/animation/AnimatedEntity.h"
#include "tests/scripting/ScriptTestHost.h"

#include <Ogre.h>
#include <OgreTagPoint.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

// A plane mesh bound to the skeleton: Root at the origin and "Hand" under it
// at (1, 2, 0), with one animation "HoldGun".
Ogre::MeshPtr skinnedMesh(const std::string& name, Ogre::SkeletonPtr skeleton)
{
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createPlane(
        name, "General", Ogre::Plane(Ogre::Vector3::UNIT_Z, 0), 1, 1);
    mesh->_notifySkeleton(skeleton);
    return mesh;
}

Ogre::SkeletonPtr handSkeleton()
{
    Ogre::SkeletonPtr skeleton = Ogre::SkeletonManager::getSingleton().create("Holder/Skeleton", "General", true);
    skeleton->load(); // so that unloading deletes the bones
    Ogre::Bone* root = skeleton->createBone("Root");
    Ogre::Bone* hand = skeleton->createBone("Hand");
    hand->setPosition(1, 2, 0);
    root->addChild(hand);
    skeleton->setBindingPose();
    Ogre::Animation* hold = skeleton->createAnimation("HoldGun", 1.0f);
    hold->createNodeTrack(1, hand)->createNodeKeyFrame(0);
    return skeleton;
}

// The scene of a character: the holder at (10, 0, 5) turned 90 degrees about
// Z, its entity on a child node (as the scene node and mesh components build
// it), a blend manager with the state "HoldGun"; items and clothes beside it.
class EquipmentScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene_ = host_.ogre().sceneManager();
        skeleton_ = handSkeleton();
        holderEntity_ = scene_->createEntity("Holder", skinnedMesh("Holder/Mesh", skeleton_));
        holder_ = placedObject(holderEntity_, Ogre::Vector3(10, 0, 5));
        holderNode()->setOrientation(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z));
        actor_.states = {stateDefinition("HoldGun", "Action", "HoldGun")};
        blend_ = std::make_unique<BlendManager>(holderEntity_, &actor_);
        holder_->setAttribute(AttrAnimationBlendManager, blend_.get(), false);
        scene_->getRootSceneNode()->_update(true, false);
    }

    void TearDown() override
    {
        holder_->removeAttribute(AttrAnimationBlendManager);
        blend_.reset();
        ObjectManager::destroySingleton();
    }

    // An object with its own node at the position and its entity on a child
    // node of that.
    GameObject* placedObject(Ogre::Entity* entity, const Ogre::Vector3& position)
    {
        GameObject* object = ObjectManager::getSingleton().createObject();
        Ogre::SceneNode* node = scene_->getRootSceneNode()->createChildSceneNode(position);
        Ogre::SceneNode* entityNode = node->createChildSceneNode();
        entityNode->attachObject(entity);
        object->setAttribute(AttrSceneNode, node, false);
        object->setAttribute(AttrEntitySceneNode, entityNode, false);
        object->setAttribute(AttrEntity, entity, false);
        object->setAttribute(AttrPosition, position, false);
        return object;
    }

    GameObject* gun(const std::string& name)
    {
        Ogre::Entity* entity = scene_->createEntity(name, Ogre::MeshManager::getSingleton().createPlane(
            name + "/Mesh", "General", Ogre::Plane(Ogre::Vector3::UNIT_Y, 0), 1, 1, 1, 1, true, 1, 1, 1, Ogre::Vector3::UNIT_Z));
        GameObject* item = placedObject(entity, Ogre::Vector3(-4, 0, 0));
        item->setAttribute(AttrWeaponParentBoneName, std::string("Hand"), false);
        item->setAttribute(AttrWeaponIdleAnimState, std::string("HoldGun"), false);
        item->setAttribute(AttrMeshVisible, false, false);
        return item;
    }

    Ogre::SceneNode* holderNode() const { return holder_->getAttribute<Ogre::SceneNode*>(AttrSceneNode); }

    std::string run(const std::string& code) { return host_.run(code); }
    static std::string lua(const GameObject* object)
    {
        return "ObjectManager.instance:getObject(" + std::to_string(object->getID()) + ")";
    }

    ScriptTestHost host_;
    Ogre::SceneManager* scene_ = nullptr;
    Ogre::SkeletonPtr skeleton_;
    Ogre::Entity* holderEntity_ = nullptr;
    GameObject* holder_ = nullptr;
    ActorDefinition actor_;
    std::unique_ptr<BlendManager> blend_;
};

void expectNear(const Ogre::Vector3& actual, const Ogre::Vector3& expected)
{
    EXPECT_TRUE(actual.positionEquals(expected, 1e-4f)) << actual << " != " << expected;
}

} // namespace

// The hand bone (1, 2, 0) of a holder at (10, 0, 5) turned 90 degrees about Z
// is at (8, 1, 5) in the world.
TEST_F(EquipmentScene, BonePositionIsInWorldSpaceAndNeedsAnEntityAndAKnownBone)
{
    ASSERT_EQ(run("Hand = " + lua(holder_) + ":getBonePosition('Hand')"), "");
    EXPECT_NEAR(host_.number("Hand.x"), 8.0, 1e-4);
    EXPECT_NEAR(host_.number("Hand.y"), 1.0, 1e-4);
    EXPECT_NEAR(host_.number("Hand.z"), 5.0, 1e-4);

    GameObject* bare = ObjectManager::getSingleton().createObject();
    const std::string noEntity = run(lua(bare) + ":getBonePosition('Hand')");
    EXPECT_NE(noEntity.find("Tried to get bone position from an object which doesn't have an entity"),
              std::string::npos)
        << noEntity;
    const std::string unknown = run(lua(holder_) + ":getBonePosition('Tail')");
    EXPECT_NE(unknown.find("Tail"), std::string::npos) << unknown;
}

// The item's node goes under the holder's at the origin, its entity hangs on
// the bone moved and turned by the offsets it has (none: exactly on the
// bone), the idle state is requested and the item shows.
TEST_F(EquipmentScene, EquipItemHangsTheItemOnTheBoneWithItsOffsets)
{
    const Ogre::Quaternion turn(Ogre::Degree(30), Ogre::Vector3::UNIT_X);
    struct Case
    {
        const char* name;
        bool position;
        bool orientation;
        Ogre::Vector3 expectedOffset;
        Ogre::Quaternion expectedTurn;
    };
    for (const Case& c : {Case{"None", false, false, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY},
                          Case{"Position", true, false, Ogre::Vector3(0, 0.5f, 0), Ogre::Quaternion::IDENTITY},
                          Case{"Both", true, true, Ogre::Vector3(0, 0.5f, 0), turn}}) {
        SCOPED_TRACE(c.name);
        GameObject* item = gun(c.name);
        if (c.position)
            item->setAttribute(AttrWeaponPositionOffset, Ogre::Vector3(0, 0.5f, 0), false);
        if (c.orientation)
            item->setAttribute(AttrWeaponOrientationOffset, turn, false);
        ASSERT_EQ(run(lua(holder_) + ":equipItem(" + lua(item) + ")"), "");

        Ogre::SceneNode* itemNode = item->getAttribute<Ogre::SceneNode*>(AttrSceneNode);
        EXPECT_EQ(itemNode->getParent(), holderNode());
        EXPECT_EQ(itemNode->getPosition(), Ogre::Vector3::ZERO);
        Ogre::Entity* entity = item->getAttribute<Ogre::Entity*>(AttrEntity);
        ASSERT_TRUE(entity->isParentTagPoint());
        auto* tag = static_cast<Ogre::TagPoint*>(entity->getParentNode());
        EXPECT_EQ(tag->getParentEntity(), holderEntity_);
        EXPECT_EQ(tag->getParent()->getName(), "Hand");
        EXPECT_EQ(tag->getPosition(), c.expectedOffset);
        EXPECT_TRUE(tag->getOrientation().equals(c.expectedTurn, Ogre::Degree(0.01f)));
        // The holder turns the offset with it: +y becomes -x.
        expectNear(tag->_getDerivedPosition(), Ogre::Vector3(8, 1, 5) - c.expectedOffset.y * Ogre::Vector3::UNIT_X);
        EXPECT_TRUE(item->getAttribute<bool>(AttrMeshVisible));
        EXPECT_EQ(blend_->getActiveStateNames(), std::vector<std::string>{"HoldGun"});
    }
}

// Put away, the item is hidden and the holder's idle state is gone; put back
// on its own node, it stands where the bone held it.
TEST_F(EquipmentScene, AnItemPutAwayAndReattachedStandsWhereTheBoneWas)
{
    GameObject* item = gun("Pistol");
    ASSERT_EQ(run(lua(holder_) + ":equipItem(" + lua(item) + ")"), "");
    // The holder walks off after the item was put in its hand.
    holderNode()->setPosition(20, 0, 5);
    scene_->getRootSceneNode()->_update(true, false);
    ASSERT_EQ(run("Hand = " + lua(holder_) + ":getBonePosition('Hand')"), "");
    const Ogre::Vector3 hand(host_.number("Hand.x"), host_.number("Hand.y"), host_.number("Hand.z"));
    expectNear(hand, Ogre::Vector3(18, 1, 5));

    ASSERT_EQ(run(lua(holder_) + ":unEquipItem(" + lua(item) + ")"), "");
    Ogre::Entity* entity = item->getAttribute<Ogre::Entity*>(AttrEntity);
    EXPECT_FALSE(entity->isAttached());
    EXPECT_FALSE(item->getAttribute<bool>(AttrMeshVisible));
    EXPECT_TRUE(blend_->getActiveStateNames().empty());
    EXPECT_EQ(item->getAttribute<Ogre::SceneNode*>(AttrSceneNode)->getParent(), holderNode());

    ASSERT_EQ(run(lua(item) + ":reAttachEntitySceneNode()"), "");
    auto* entityNode = item->getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode);
    EXPECT_EQ(entity->getParentNode(), entityNode);
    EXPECT_EQ(entityNode->getParent(), item->getAttribute<Ogre::SceneNode*>(AttrSceneNode));
    expectNear(item->getAttribute<Ogre::Vector3>(AttrPosition), hand);

    // An item without an idle state can not be put away.
    GameObject* bare = gun("Bare");
    bare->removeAttribute(AttrWeaponIdleAnimState);
    ASSERT_EQ(run(lua(holder_) + ":equipItem(" + lua(bare) + ")"), "");
    EXPECT_NE(run(lua(holder_) + ":unEquipItem(" + lua(bare) + ")").find("not found"), std::string::npos);
}

// Dropped straight from the hand, the item's entity leaves the bone for its
// own node and the item stands at the bone.
TEST_F(EquipmentScene, ReattachingAHeldItemPutsItAtTheBone)
{
    GameObject* item = gun("Rifle");
    ASSERT_EQ(run(lua(holder_) + ":equipItem(" + lua(item) + ")"), "");
    ASSERT_EQ(run(lua(item) + ":reAttachEntitySceneNode()"), "");
    expectNear(item->getAttribute<Ogre::Vector3>(AttrPosition), Ogre::Vector3(8, 1, 5));
    EXPECT_EQ(item->getAttribute<Ogre::Entity*>(AttrEntity)->getParentNode(),
              item->getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode));
}

// An unknown bone and an item that would hold its own holder fail before
// anything has moved.
TEST_F(EquipmentScene, EquipItemFailsWholeOnAnUnknownBoneOrALoop)
{
    GameObject* item = gun("Knife");
    item->setAttribute(AttrWeaponParentBoneName, std::string("Tail"), false);
    EXPECT_NE(run(lua(holder_) + ":equipItem(" + lua(item) + ")").find("Tail"), std::string::npos);
    EXPECT_EQ(item->getAttribute<Ogre::SceneNode*>(AttrSceneNode)->getParent(), scene_->getRootSceneNode());
    EXPECT_FALSE(item->getAttribute<Ogre::Entity*>(AttrEntity)->isParentTagPoint());

    // The holder's own node as the item's: the scene graph would loop.
    GameObject* loop = gun("Loop");
    loop->setAttribute(AttrSceneNode, scene_->getRootSceneNode(), false);
    EXPECT_NE(run(lua(holder_) + ":equipItem(" + lua(loop) + ")"), "");
    EXPECT_NE(run(lua(holder_) + ":equipItem(" + lua(holder_) + ")"), "");
    EXPECT_EQ(holderNode()->getParent(), scene_->getRootSceneNode());
}

// Clothing shares the wearer's skeleton instance on the wearer's node, and
// gets its own back when taken off.
TEST_F(EquipmentScene, ClothingFollowsTheWearersSkeletonUntilTakenOff)
{
    Ogre::Entity* shirtEntity = scene_->createEntity("Shirt", skinnedMesh("Shirt/Mesh", skeleton_));
    GameObject* shirt = placedObject(shirtEntity, Ogre::Vector3(0, 0, -3));
    shirt->setAttribute(AttrMeshVisible, false, false);
    ASSERT_EQ(run(lua(shirt) + ":equipClothing(" + lua(holder_) + ")"), "");
    EXPECT_EQ(shirtEntity->getParentSceneNode(), holderEntity_->getParentSceneNode());
    EXPECT_TRUE(shirtEntity->sharesSkeletonInstance());
    EXPECT_EQ(shirtEntity->getSkeleton(), holderEntity_->getSkeleton());
    EXPECT_TRUE(shirt->getAttribute<bool>(AttrMeshVisible));

    ASSERT_EQ(run(lua(shirt) + ":unEquipClothing()"), "");
    EXPECT_FALSE(shirtEntity->isAttached());
    EXPECT_FALSE(shirtEntity->sharesSkeletonInstance());
    EXPECT_NE(shirtEntity->getSkeleton(), holderEntity_->getSkeleton());
    EXPECT_TRUE(shirt->getAttribute<bool>(AttrMeshVisible));

    // Nobody wears himself.
    EXPECT_NE(run(lua(holder_) + ":equipClothing(" + lua(holder_) + ")"), "");
    EXPECT_EQ(holderEntity_->getParentSceneNode(), holder_->getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode));
}

// Mended: nil for the entity of "shareSkeletonInstanceWith" and
// "attachObject" reached Ogre as a null, and an entity asked to share its own
// skeleton instance freed it first.
TEST_F(EquipmentScene, SceneWrappersRefuseNilAndAnEntitySharingWithItself)
{
    ASSERT_EQ(run("Body = " + lua(holder_) + ":getEntity(enum.AttrEntity) "
                  "Node = " + lua(holder_) + ":getSceneNode(enum.AttrSceneNode)"),
              "");
    for (const char* call : {"Body:shareSkeletonInstanceWith(nil)", "Body:shareSkeletonInstanceWith(Body)",
                             "Node:attachObject(nil)"}) {
        const std::string error = run(call);
        const std::string name = std::string(call).substr(5, std::string(call).find('(') - 5);
        EXPECT_NE(error.find(name), std::string::npos) << call << ": " << error;
    }
    EXPECT_FALSE(holderEntity_->sharesSkeletonInstance());
    ASSERT_EQ(run("Hand = " + lua(holder_) + ":getBonePosition('Hand')"), "");
    EXPECT_NEAR(host_.number("Hand.x"), 8.0, 1e-4);
}
