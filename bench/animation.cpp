// Figures for skeletal animation: one animation component update over many
// animated objects, and the cost of one state request (the keyboard asks for
// the current move every frame).
#include "animation/AnimationComponent.h"
#include "animation/BlendManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/support/HeadlessOgre.h"

#include <Ogre.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace Wyrmhollow;

namespace {

using Clock = std::chrono::steady_clock;

// Each object gets its own entity, but all of them share one mesh and skeleton.
const int Objects = 100;
// The chain length. It also sets how vertices are spread over bones below.
const int Bones = 30;

// Returns microseconds per call, as the median over the repetitions. With 15 repetitions that is
// the sorted element at index 7. For an even count it takes the upper of the two middle values.
double medianUs(int repetitions, int callsPerRepetition, const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = Clock::now();
        for (int c = 0; c < callsPerRepetition; ++c)
            run();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                        callsPerRepetition);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A mesh whose skeleton has a chain of 30 bones and three animations that
// move every bone.
Ogre::MeshPtr makeMesh()
{
    // A manually created skeleton, built in code instead of loaded from a file.
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create("Bench/Skeleton", "General", true);
    Ogre::Bone* parent = nullptr;
    for (int b = 0; b < Bones; ++b) {
        Ogre::Bone* bone = skeleton->createBone("Bone" + std::to_string(b));
        if (parent)
            parent->addChild(bone);
        // Each new bone becomes the child of the one before, which makes a single chain from Bone0
        // to Bone29.
        parent = bone;
    }
    // The binding pose is fixed before the animations are built, so the keyframes are relative to
    // it.
    skeleton->setBindingPose();
    for (const char* name : {"Walk", "Shoot", "Hit"}) {
        // Each animation lasts 1 s, with a key at 0 s (identity) and at 1 s (10 degrees about X)
        // on every bone.
        Ogre::Animation* animation = skeleton->createAnimation(name, 1.0f);
        for (int b = 0; b < Bones; ++b) {
            Ogre::NodeAnimationTrack* track = animation->createNodeTrack(b, skeleton->getBone(b));
            track->createNodeKeyFrame(0)->setRotation(Ogre::Quaternion::IDENTITY);
            track->createNodeKeyFrame(1.0f)->setRotation(
                Ogre::Quaternion(Ogre::Degree(10), Ogre::Vector3::UNIT_X));
        }
    }
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createPlane(
        "Bench/Mesh", "General", Ogre::Plane(Ogre::Vector3::UNIT_Z, 0), 1, 1);
    // Attaches the skeleton to the plane mesh directly.
    mesh->_notifySkeleton(skeleton);
    Ogre::SubMesh* sub = mesh->getSubMesh(0);
    const size_t vertices = sub->useSharedVertices ? mesh->sharedVertexData->vertexCount
                                                   : sub->vertexData->vertexCount;
    for (size_t v = 0; v < vertices; ++v) {
        Ogre::VertexBoneAssignment assignment;
        assignment.vertexIndex = static_cast<unsigned>(v);
        // Vertex v goes fully to bone v % 30.
        assignment.boneIndex = static_cast<unsigned short>(v % Bones);
        assignment.weight = 1.0f;
        if (sub->useSharedVertices)
            mesh->addBoneAssignment(assignment);
        else
            sub->addBoneAssignment(assignment);
    }
    // The bone assignments are compiled after all of them have been added.
    mesh->_compileBoneAssignments();
    return mesh;
}

ActorDefinition makeActor()
{
    ActorDefinition actor;
    for (int b = 0; b < Bones / 2; ++b)
        actor.boneGroups["Upper"]["Bone" + std::to_string(Bones / 2 + b)] = 1.0f;
    AnimationStateDefinition walk;
    walk.name = walk.animationName = "Walk";
    walk.group = "Locomotion";
    walk.loop = true;
    AnimationStateDefinition shoot;
    shoot.name = shoot.animationName = "Shoot";
    shoot.group = "Action";
    shoot.bodyPart = "Upper";
    shoot.loop = true;
    // Shoot gets its own copy of the Upper weights.
    shoot.boneWeights = actor.boneGroups["Upper"];
    AnimationStateDefinition hit;
    hit.name = hit.animationName = "Hit";
    // Being Inexclusive, Hit never replaces Shoot or is replaced by it.
    hit.group = "Inexclusive";
    hit.loop = true;
    actor.states = {walk, shoot, hit};
    return actor;
}

} // namespace

int main()
{
    Testing::HeadlessOgre ogre;
    Ogre::SceneManager* sm = ogre.sceneManager();
    Ogre::MeshPtr mesh = makeMesh();
    const ActorDefinition actor = makeActor();

    AnimationComponent component; // no "Kestrun" group: no files, objects get our actor below
    std::vector<GameObject*> objects;
    for (int i = 0; i < Objects; ++i) {
        Ogre::Entity* entity = sm->createEntity("Bench" + std::to_string(i), mesh);
        sm->getRootSceneNode()->createChildSceneNode()->attachObject(entity);
        GameObject* object = ObjectManager::getSingleton().createObject();
        object->setAttribute(AttrEntity, entity, false);
        component.registerObject(object);
        // The manager that registerObject attached is deleted before its entity can go, then
        // replaced with one built from this actor.
        delete object->getAttribute<BlendManager*>(AttrAnimationBlendManager);
        auto* blend = new BlendManager(entity, &actor);
        object->setAttribute(AttrAnimationBlendManager, blend, false);
        // Walk comes first so it becomes the locomotion base. Shoot, with body part Upper, then
        // cuts bones 15 to 29 from it. Hit only joins.
        blend->setAnimationState("Walk");
        blend->setAnimationState("Shoot");
        blend->setAnimationState("Hit");
        objects.push_back(object);
    }
    auto blendOf = [&](int i) { return objects[i]->getAttribute<BlendManager*>(AttrAnimationBlendManager); };

    Ogre::FrameEvent evt;
    evt.timeSinceLastFrame = evt.timeSinceLastEvent = 1.0f / 60.0f;
    std::printf("%d objects x 3 live states x %d bones (headless)\n",
                Objects, Bones);
    // 15 repetitions of 20 updates, each advancing 1/60 s.
    const double steady = medianUs(15, 20, [&] { component.runUpdate(evt); });
    std::printf("  animation component update, no timed state: %.1f us (%.2f us per object)\n",
                steady, steady / Objects);

    for (int i = 0; i < Objects; ++i)
        blendOf(i)->setAnimationState("Hit", 1.0f, 1000000000);
    const double timed = medianUs(15, 20, [&] { component.runUpdate(evt); });
    std::printf("  animation component update, one timed state each (masks every frame): %.1f us (%.2f us per object)\n",
                timed, timed / Objects);
    for (int i = 0; i < Objects; ++i)
        blendOf(i)->removeAnimationState("Hit");
    for (int i = 0; i < Objects; ++i)
        blendOf(i)->setAnimationState("Hit");

    const double withPose = medianUs(15, 5, [&] {
        component.runUpdate(evt);
        ogre.root()->_fireFrameRenderingQueued(); // next frame number: poses are due again
        for (int i = 0; i < Objects; ++i)
            objects[i]->getAttribute<Ogre::Entity*>(AttrEntity)->_updateAnimation();
    });
    std::printf("  update plus Ogre's software skinning of every entity: %.1f us\n", withPose);

    BlendManager* blend = blendOf(0);
    // The weight is unchanged, so this returns before any mask work.
    const double same = medianUs(15, 2000, [&] { blend->setAnimationState("Walk", 1.0f); });
    std::printf("  setAnimationState of the active state, same weight: %.3f us\n", same);
    float weight = 0.5f;
    const double changed = medianUs(15, 2000, [&] {
        // Alternates the weight so that the global weight changes on every call.
        weight = weight == 0.5f ? 0.75f : 0.5f;
        blend->setAnimationState("Walk", weight);
    });
    std::printf("  setAnimationState of the active state, new weight (masks recomputed): %.3f us\n", changed);
    const double swap = medianUs(15, 500, [&] {
        // Each pair creates a node and destroys it again. Hit has no body part, so it cuts and
        // restores no bones.
        blend->setAnimationState("Hit");
        blend->removeAnimationState("Hit");
    });
    std::printf("  start and remove a state: %.3f us\n", swap);

    for (GameObject* object : objects)
        component.unregisterObject(object);
    ObjectManager::destroySingleton();
    return 0;
}
