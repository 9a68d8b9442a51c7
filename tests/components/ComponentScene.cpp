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

#include <OgreManualObject.h>
#include <OgreMeshManager.h>
#include <OgreSceneManager.h>

#include <stdexcept>

namespace Wyrmhollow::Testing {

namespace {

// The components of the game that these tests use, in update order.
const char* const UpdateOrder[] = {"Movement", "Physics", "Camera", "Projectile",
                                   "Health",   "SceneNode", "Mesh"};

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

void addBox(Ogre::ManualObject& manual, const Ogre::Vector3& centre, const Ogre::Vector3& half,
            const std::string& material)
{
    manual.begin(material, Ogre::RenderOperation::OT_TRIANGLE_LIST);
    for (int i = 0; i < 8; ++i) {
        manual.position(centre + Ogre::Vector3((i & 1) ? half.x : -half.x,
                                               (i & 2) ? half.y : -half.y,
                                               (i & 4) ? half.z : -half.z));
        manual.normal(Ogre::Vector3::UNIT_Y);
    }
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces)
        manual.quad(f[0], f[1], f[2], f[3]);
    manual.end();
}

} // namespace

ComponentScene::ComponentScene(std::initializer_list<const char*> components)
{
    ogre_.sceneManager();
    Ogre::MeshManager::getSingleton().setBoundsPaddingFactor(0.0f);
    std::vector<std::string> wanted(components.begin(), components.end());
    std::vector<GameComponent*> built;
    for (const char* name : UpdateOrder)
        for (const std::string& w : wanted)
            if (w == name)
                built.push_back(makeComponent(name));
    if (built.size() != wanted.size())
        throw std::invalid_argument("unknown component in the test scene");
    ComponentManager::createSingleton(built);
}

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

void ComponentScene::registerTo(GameObject* object, const std::vector<std::string>& components)
{
    ObjectManager::getSingleton().registerToComponents(object, components);
}

void ComponentScene::frame(float seconds)
{
    const Ogre::FrameEvent evt = frameOf(seconds);
    ComponentManager::getSingleton().update(evt);
    ObjectManager::getSingleton().processDeferredDeletions(evt);
}

void ComponentScene::frames(int count, float seconds)
{
    for (int i = 0; i < count; ++i)
        frame(seconds);
}

std::string ComponentScene::boxMesh(const Ogre::Vector3& halfSize, const std::string& material,
                                    const std::string& name)
{
    const std::string meshName =
        !name.empty() ? name
                      : "box_" + Ogre::StringConverter::toString(halfSize.x) + "_" +
                            Ogre::StringConverter::toString(halfSize.y) + "_" +
                            Ogre::StringConverter::toString(halfSize.z) + "_" + material + ".mesh";
    if (Ogre::MeshManager::getSingleton().resourceExists(meshName))
        return meshName;
    Ogre::ManualObject manual("manual_" + meshName);
    addBox(manual, Ogre::Vector3::ZERO, halfSize, material);
    manual.convertToMesh(meshName);
    return meshName;
}

std::string ComponentScene::twoBoxMesh(const Ogre::Vector3& offset)
{
    const std::string meshName = "twobox_" + Ogre::StringConverter::toString(offset) + ".mesh";
    if (Ogre::MeshManager::getSingleton().resourceExists(meshName))
        return meshName;
    Ogre::ManualObject manual("manual_" + meshName);
    addBox(manual, Ogre::Vector3::ZERO, Ogre::Vector3(0.5f), "BaseWhite");
    addBox(manual, offset, Ogre::Vector3(0.5f, 2.0f, 0.5f), "BaseWhite");
    manual.convertToMesh(meshName);
    return meshName;
}

} // namespace Wyrmhollow::Testing
