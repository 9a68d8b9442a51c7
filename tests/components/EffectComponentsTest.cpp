/*
 * Tests the light and particle effect components by calling runUpdate directly, each as the only
 * component in the component manager and without any scene frame loop. The light test builds its
 * own deferred scene, registers one lamp and tears the singletons down itself. The particle
 * fixture sets up Ogre's controller and particle system managers and makes two templates with one
 * point emitter each, one lasting 1 s and one endless. It registers one owner object, and its
 * destructor removes objects before components and then the scene's particle systems.
 */
#include "components/LightComponent.h"
#include "components/ParticleEffectComponent.h"
#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "graphics/DeferredShadingSystem.h"
#include "graphics/LightList.h"
#include "graphics/ParticleEffectList.h"
#include "graphics/PointLight.h"
#include "graphics/WHLight.h"
#include "tests/graphics/FrameEvents.h"
#include "tests/support/DeferredScene.h"
#include "tests/support/HeadlessOgre.h"

#include <Ogre.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::frameOf;

namespace {

// Registration must create the light list and unregistration must remove it again.
TEST(LightComponentTest, GivesEachObjectALightListAndRunsItsBlinkingEveryFrame)
{
    Testing::DeferredScene scene;
    auto* component = new LightComponent();
    ComponentManager::createSingleton({component});
    GameObject* lamp = ObjectManager::getSingleton().createObject();
    lamp->setAttribute(AttrSceneNode, scene.createNode(Ogre::Vector3::ZERO), false);
    ObjectManager::getSingleton().registerToComponents(lamp, {"Light"});

    ASSERT_TRUE(lamp->attributeExists(AttrLightList));
    LightList* list = lamp->getAttribute<LightList*>(AttrLightList);
    ASSERT_NE(list, nullptr);
    WHLight* light = list->addLightToSceneNode("lamp", Ogre::Quaternion::IDENTITY,
                                               Ogre::Vector3(0, 3, 0));
    // Eight updates of 0.25 s span 2 s, several times the 0.5 s durations, so the string should
    // contain both '1' and '0'. Only their presence is checked, not the pattern.
    light->setDurations(0.5f, 0.5f, true);
    std::string shown;
    for (int i = 0; i < 8; ++i) {
        component->runUpdate(frameOf(0.25f));
        shown += light->getPointLight()->isVisible() ? '1' : '0';
    }
    EXPECT_NE(shown.find('1'), std::string::npos) << shown;
    EXPECT_NE(shown.find('0'), std::string::npos) << shown;

    // There is no fixture here, so the test destroys the object, component and deferred shading
    // singletons itself.
    ComponentManager::getSingleton().unregisterFromComponent(lamp, "Light");
    EXPECT_FALSE(lamp->attributeExists(AttrLightList));
    ObjectManager::destroySingleton();
    ComponentManager::destroySingleton();
    DeferredShadingSystem::destroySingleton();
}

class ParticleEffectComponentTest : public ::testing::Test
{
protected:
    ParticleEffectComponentTest()
    {
        // Ogre's particle systems are driven through the ControllerManager singleton. The fixture
        // owns this instance and deletes it last.
        controllers_ = new Ogre::ControllerManager();
        // Registers Ogre's built-in particle factories, which addEmitter("Point") needs.
        Ogre::ParticleSystemManager::getSingleton()._initialise();
        // In Ogre an emitter duration of 0 means it never stops, so "Test/Endless" never runs out,
        // while "Test/Burst" stops after 1 s.
        for (auto [name, duration] : {std::pair{"Test/Burst", 1.0f}, {"Test/Endless", 0.0f}}) {
            Ogre::ParticleSystem* system =
                Ogre::ParticleSystemManager::getSingleton().createTemplate(name, "General");
            system->addEmitter("Point")->setDuration(duration);
        }
        component_ = new ParticleEffectComponent();
        ComponentManager::createSingleton({component_});
        owner_ = ObjectManager::getSingleton().createObject();
        owner_->setAttribute(AttrSceneNode,
                             ogre_.sceneManager()->getRootSceneNode()->createChildSceneNode(),
                             false);
        ObjectManager::getSingleton().registerToComponents(owner_, {"ParticleEffect"});
    }

    ~ParticleEffectComponentTest() override
    {
        ObjectManager::destroySingleton();
        ComponentManager::destroySingleton();
        ogre_.sceneManager()->destroyAllParticleSystems();
        delete controllers_;
    }

    Testing::HeadlessOgre ogre_;
    Ogre::ControllerManager* controllers_;
    ParticleEffectComponent* component_;
    GameObject* owner_;
};

// Six updates of 0.25 s total 1.5 s, past the burst's 1 s, so only "glow" should remain in the
// list.
TEST_F(ParticleEffectComponentTest, EffectsRunOutThroughTheComponentsFrames)
{
    ASSERT_TRUE(owner_->attributeExists(AttrParticleEffectList));
    ParticleEffectList* list = owner_->getAttribute<ParticleEffectList*>(AttrParticleEffectList);
    list->addParticleEffect("burst", "Test/Burst");
    list->addParticleEffect("glow", "Test/Endless");
    // The name is captured now because the list and its effects are gone after unregistering.
    const std::string glowSystem = list->getParticleSystem("glow")->getName();
    for (int i = 0; i < 6; ++i)
        component_->runUpdate(frameOf(0.25f));
    ASSERT_EQ(list->getEffects().size(), 1u);
    EXPECT_EQ(list->getEffects()[0]->name, "glow");

    ComponentManager::getSingleton().unregisterFromComponent(owner_, "ParticleEffect");
    EXPECT_FALSE(owner_->attributeExists(AttrParticleEffectList));
    EXPECT_FALSE(ogre_.sceneManager()->hasParticleSystem(glowSystem));
}

// The list is freed and its attribute removed while the object is still registered, so the next
// update finds no list.
TEST_F(ParticleEffectComponentTest, AListRemovedWhileRegisteredFailsTheUpdate)
{
    delete owner_->getAttribute<ParticleEffectList*>(AttrParticleEffectList);
    owner_->removeAttribute(AttrParticleEffectList);
    EXPECT_THROW(component_->runUpdate(frameOf(0.1f)), Ogre::Exception);
    // The object is unregistered afterwards so that the fixture's teardown runs with it out of the
    // component.
    ComponentManager::getSingleton().unregisterFromComponent(owner_, "ParticleEffect");
}

} // namespace
