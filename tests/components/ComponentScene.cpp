/*
 * Sets up a headless component test world. The constructor builds the requested game components,
 * sorts them into the fixed update order and hands them to the component manager. The destructor
 * tears down the object, component and notification singletons. Objects are made through the
 * object manager, given a position and a box mesh, and registered with components by name. Each
 * frame builds a frame event of the given length, runs the component manager's update, and only
 * then processes the object manager's deferred deletions.
 */
#include "tests/components/ComponentScene.h"

#include "components/CameraComponent.h"
#include "components/HealthComponent.h"
#include "components/MeshComponent.h"
#include "components/MovementComponent.h"
#include "components/PhysicsComponent.h"
#include "components/ProjectileComponent.h"
#include "components/SceneNodeComponent.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "core/Utilities.h"
#include "tests/graphics/FrameEvents.h"

#include <OgreMeshManager.h>
#include <OgreSceneManager.h>

#include <stdexcept>

namespace Wyrmhollow::Testing {

namespace {

// The components of the game that these tests use, in update order.
const char* const UpdateOrder[] = {"Movement", "Physics", "Camera", "Projectile",
                                   "Health",   "SceneNode", "Mesh"};

// Maps a component name to a new instance whose pointer goes to the caller. Any name outside the
// list, such as "Light", throws invalid_argument.
GameComponent* makeComponent(const std::string& name)
{
    if (name == "Movement") return new MovementComponent();
    if (name == "Physics") return new PhysicsComponent();
    if (name == "Camera") return new CameraComponent();
    if (name == "Projectile") return new ProjectileComponent();
    if (name == "Health") return new HealthComponent();
    if (name == "SceneNode") return new SceneNodeComponent();
    if (name == "Mesh") return new MeshComponent();
    throw std::invalid_argument("no such component in the test scene: " + name);
}

} // namespace

// The outer loop runs over UpdateOrder and the inner one over the wanted names, so the built list
// follows update order whatever order the caller used. For example, {"Mesh", "Movement"} builds
// Movement first and then Mesh.
ComponentScene::ComponentScene(std::initializer_list<const char*> components)
{
    ogre_.sceneManager();
    // With a padding factor of 0, Ogre does not enlarge mesh bounding boxes, so a box mesh's
    // bounds match its half sizes exactly.
    Ogre::MeshManager::getSingleton().setBoundsPaddingFactor(0.0f);
    std::vector<std::string> wanted(components.begin(), components.end());
    std::vector<GameComponent*> built;
    for (const char* name : UpdateOrder)
        for (const std::string& w : wanted)
            if (w == name)
                built.push_back(makeComponent(name));
    // A name that matches no entry is skipped by the loops and is caught only here. A name given
    // twice is built twice and passes this check.
    if (built.size() != wanted.size())
        throw std::invalid_argument("unknown component in the test scene");
    // The manager receives the components already in update order.
    ComponentManager::createSingleton(built);
}

// Objects are destroyed first, while the component manager they were registered with still exists.
ComponentScene::~ComponentScene()
{
    ObjectManager::destroySingleton();
    ComponentManager::destroySingleton();
    NotificationService::destroySingleton();
}

GameComponent* ComponentScene::component(const std::string& name)
{
    return ComponentManager::getSingleton().getComponent(name);
}

GameObject* ComponentScene::create()
{
    return ObjectManager::getSingleton().createObject();
}

// The mesh name is always set to a box of halfSize, and both attributes are in place before
// registration runs.
GameObject* ComponentScene::create(const Ogre::Vector3& position,
                                   const std::vector<std::string>& components,
                                   const Ogre::Vector3& halfSize)
{
    GameObject* object = create();
    object->setAttribute(AttrPosition, position, false);
    object->setAttribute(AttrMeshName, boxMesh(halfSize), false);
    registerTo(object, components);
    return object;
}

// Any negative group, including the default -1, leaves both collision attributes unset. Any group
// of 0 or more stores the mask exactly as given, even -1.
GameObject* ComponentScene::prepare(const Ogre::Vector3& position, const Ogre::Vector3& halfSize,
                                    int group, int mask)
{
    GameObject* object = create();
    object->setAttribute(AttrPosition, position, false);
    object->setAttribute(AttrMeshName, boxMesh(halfSize), false);
    if (group >= 0) {
        object->setAttribute(AttrCollisionType, group, false);
        object->setAttribute(AttrCollidesWith, mask, false);
    }
    return object;
}

void ComponentScene::registerTo(GameObject* object, const std::vector<std::string>& components)
{
    ObjectManager::getSingleton().registerToComponents(object, components);
}

// One update pass over every component, then the deletions, in the same order as the game loop.
void ComponentScene::frame(float seconds)
{
    const Ogre::FrameEvent evt = frameOf(seconds);
    ComponentManager::getSingleton().update(evt);
    ObjectManager::getSingleton().processDeferredDeletions(evt);
}

// A count of zero or less runs no frames.
void ComponentScene::frames(int count, float seconds)
{
    for (int i = 0; i < count; ++i)
        frame(seconds);
}

} // namespace Wyrmhollow::Testing
