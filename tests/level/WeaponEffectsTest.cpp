// What the player sees of shots, hits, explosions and deaths in the shipped
// suburb at noon: each occasion is brought about through the shipped scripts
// and the frame that shows it is compared, pixel by pixel, with the same
// frame without it.
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "graphics/DecalManager.h"
#include "graphics/ParticleEffectList.h"
#include "graphics/PostProcessEffectManager.h"
#include "scripting/ScriptManager.h"
#include "tests/level/LitLevel.h"
#include "tests/support/DeferredScene.h"
#include "tests/support/LuaSnippets.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

// The window's pixels as 0xRRGGBB.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned> pixels;
    unsigned at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

Picture grab(WindowedOgre& ogre)
{
    Ogre::RenderWindow* window = ogre.window();
    Picture picture;
    picture.width = int(window->getWidth());
    picture.height = int(window->getHeight());
    Ogre::Image image;
    image.create(Ogre::PF_BYTE_RGB, picture.width, picture.height);
    window->copyContentsToMemory(image.getPixelBox(), image.getPixelBox());
    const unsigned char* data = image.getData();
    for (int i = 0; i < picture.width * picture.height; ++i, data += 3)
        picture.pixels.push_back((unsigned(data[0]) << 16) | (unsigned(data[1]) << 8) | data[2]);
    return picture;
}

using Change = std::function<bool(unsigned before, unsigned after)>;

// Pixels within the radius of the point that changed in the way asked.
int changed(const Picture& before, const Picture& after, Ogre::Vector2 point, int radius,
            const Change& how)
{
    int count = 0;
    for (int y = int(point.y) - radius; y <= int(point.y) + radius; ++y)
        for (int x = int(point.x) - radius; x <= int(point.x) + radius; ++x)
            if (x >= 0 && y >= 0 && x < before.width && y < before.height &&
                how(before.at(x, y), after.at(x, y)))
                ++count;
    return count;
}

// Fire and flashes: much brighter, and warm.
bool lighterAndWarm(unsigned before, unsigned after)
{
    return brightness(after) > brightness(before) + 90 && red(after) >= blue(after) + 30;
}
// Smoke over a dark ground: lighter, and grey.
bool lighterAndGrey(unsigned before, unsigned after)
{
    return brightness(after) > brightness(before) + 30 && std::abs(red(after) - blue(after)) < 40;
}
// Blood: redder against green and blue.
bool bloodier(unsigned before, unsigned after)
{
    return red(after) - green(after) > red(before) - green(before) + 25 &&
           blue(after) < blue(before) + 10;
}
// Scorched: much darker.
bool darker(unsigned before, unsigned after)
{
    return brightness(after) + 60 < brightness(before);
}
// Any visible change.
bool differs(unsigned before, unsigned after)
{
    return std::abs(brightness(after) - brightness(before)) > 24;
}

struct WeaponEffects : ::testing::Test {
    LitLevel level;
    lua_State* lua = nullptr;

    void SetUp() override
    {
        // Particles move on by one 60th of a second with every rendered frame.
        Ogre::ControllerManager::getSingleton().setFrameDelay(1.0f / 60.0f);
        PostProcessEffectManager::getSingleton().setCamera(level.ogre().camera());
        level.startWorld(12);
        lua = ScriptManager::getSingleton()->getState();
        ASSERT_EQ(run("Hero = ObjectManager.instance:getObject(0)"), "");
    }
    void TearDown() override
    {
        Ogre::ControllerManager::getSingleton().setFrameDelay(0);
        PostProcessEffectManager::destroySingleton();
    }

    std::string run(const std::string& code) { return runLua(lua, code); }

    Ogre::Vector3 vectorOf(const std::string& expression)
    {
        const std::string text = luaText(
            lua, "(function() local v = " + expression +
                     " return v:getX() .. ' ' .. v:getY() .. ' ' .. v:getZ() end)()");
        return Ogre::StringConverter::parseVector3(text);
    }

    // The camera a few units from the point on the side of the direction,
    // looking down at it.
    void lookAt(const Ogre::Vector3& point, const Ogre::Vector3& from = Ogre::Vector3::UNIT_Z)
    {
        Ogre::SceneNode* node = level.ogre().camera()->getParentSceneNode();
        node->setFixedYawAxis(true);
        node->setPosition(point + from.normalisedCopy() * 9 + Ogre::Vector3(0, 5, 0));
        node->lookAt(point, Ogre::Node::TS_WORLD);
    }

    // The camera where the game hangs it: behind and above the hero, looking
    // the way the hero faces and down by 30 degrees.
    void lookAsThePlayer()
    {
        const Ogre::Vector3 hero = vectorOf("Hero:getVector3(enum.AttrPosition)");
        const Ogre::Vector3 facing = vectorOf("select(2, Weapons_Muzzle(Hero))");
        Ogre::SceneNode* node = level.ogre().camera()->getParentSceneNode();
        node->setFixedYawAxis(true);
        node->setPosition(hero + Ogre::Vector3(0, 7, 0) - facing * 8);
        const float pitch = Ogre::Degree(30).valueRadians();
        node->setDirection(facing * std::cos(pitch) - Ogre::Vector3::UNIT_Y * std::sin(pitch),
                           Ogre::Node::TS_WORLD);
    }

    Ogre::Vector2 screenPoint(const Ogre::Vector3& world)
    {
        Ogre::Camera* camera = level.ogre().camera();
        camera->getParentSceneNode()->_update(true, false);
        const Ogre::Vector3 ndc =
            camera->getProjectionMatrix() * (camera->getViewMatrix() * world);
        return Ogre::Vector2((ndc.x * 0.5f + 0.5f) * LitLevel::Width,
                             (0.5f - ndc.y * 0.5f) * LitLevel::Height);
    }

    // Game frames and a rendered frame, then the picture.
    Picture after(int frames)
    {
        level.frames(frames);
        level.render();
        return grab(level.ogre());
    }

    size_t particleSystems()
    {
        return level.ogre().sceneManager()->getMovableObjects("ParticleSystem").size();
    }

    // The frames as the running game has them, each one drawn, the first
    // drawn at once (as is the frame in which a shot is fired or a blast goes
    // off), then the picture of the last.
    Picture shown(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            if (i > 0)
                level.frames(1);
            level.ogre().renderFrame();
        }
        return grab(level.ogre());
    }
};

// A zombie that stands still at the point, with the hit points given; a
// pistol bullet flying north from a point.
const char* const MakeZombie = R"(
    function TestZombie(x, z, hitPoints)
      local zombie = ObjectManager.instance:createObject("Zombie")
      zombie:setVector3AndNotify(enum.AttrPosition, Vector3(x, 0, z))
      zombie:setInt(enum.AttrHitPoints, hitPoints)
      zombie:setString(enum.AttrNewBehaviourTree, "StandIdleBehaviourTree")
      return zombie
    end
    function TestBullet(at)
      return Weapons_Shoot(at, Vector3(0, 0, -1), WeaponKinds.Pistol)
    end)";

} // namespace

// Each occasion as the scripts see it, where its effect shows and how the
// picture changes there, in the frame it should show in: the marks on the
// ground after the particles have gone (first, while the noon light makes
// them stand out), the flashes in the frame of the shot, sprays and fire a
// few frames after.
TEST_F(WeaponEffects, EachOccasionShowsWhereItHappens)
{
    ASSERT_EQ(run(MakeZombie), "");
    struct Occasion {
        const char* what;
        const char* prepare; // Lua, before the frame without the occasion
        const char* happen;  // Lua
        const char* where;   // Lua expression of the world point
        const char* from;    // Lua expression of the side the camera looks
                             // from; none: the player's camera behind the hero
        int frames;          // frames from the occasion to the picture
        int radius;          // pixels round the point's screen position
        Change how;
        int atLeast;         // pixels changed so
        const char* screenshot; // the picture with the occasion is kept so
    };
    const Occasion occasions[] = {
        {"the blood under a zombie that died", "Target = TestZombie(14, 6, 1)",
         "Zombie_Attack_Target(Hero, Target)", "Vector3(14, 0, 6)", "Vector3.UNIT_Z", 60, 40,
         bloodier, 100, nullptr},
        {"the scorch mark of a blast", "", "Weapons_Explode(Vector3(-20, 0, 20), 5, 50, 90)",
         "Vector3(-20, 0, 20)", "Vector3.UNIT_Z", 160, 30, darker, 150, nullptr},
        {"the pistol's muzzle flash", "", "Weapons_Trigger(Hero, enum.WEAPON_SEMIAUTOMATIC)",
         "(Weapons_Muzzle(Hero))", nullptr, 1, 40, lighterAndWarm, 40, "effects-shot.png"},
        {"blood where a zombie is hit", "Target = TestZombie(20, 12, 1000)",
         "Zombie_Attack_Target(Hero, Target)", "Vector3(20, 1.6, 12)",
         "Hero:getVector3(enum.AttrPosition) - Vector3(20, 0, 12)", 3, 40, bloodier, 40,
         nullptr},
        {"the fire of a grenade's blast", "", "Weapons_Explode(Vector3(24, 0, 18), 5, 50, 90)",
         "Vector3(24, 1.5, 18)", "Vector3.UNIT_Z", 4, 60, lighterAndWarm, 1500,
         "effects-blast.png"},
        {"the flames of the flamethrower's shot", "",
         "local origin, direction = Weapons_Muzzle(Hero)"
         " Weapons_Shoot(origin, direction, WeaponKinds.Flamethrower)",
         "(function() local o, d = Weapons_Muzzle(Hero) return o + d * 1 end)()", nullptr, 6, 50,
         lighterAndWarm, 200, nullptr},
        {"sparks where a shot hits a wall", "",
         "Projectile_Attack_Source(TestBullet(Vector3(30, 1, 12)), nil)", "Vector3(30, 1.2, 12)",
         "Vector3.UNIT_Z", 3, 20, lighterAndWarm, 6, nullptr},
        {"the rocket's smoke trail", "",
         "local origin, direction = Weapons_Muzzle(Hero)"
         " Weapons_Shoot(origin, direction, WeaponKinds.RocketLauncher)",
         "(function() local o, d = Weapons_Muzzle(Hero) return o + d * 2.5 end)()", nullptr, 12,
         50, lighterAndGrey, 300, nullptr},
    };
    for (const Occasion& occasion : occasions) {
        SCOPED_TRACE(occasion.what);
        ASSERT_EQ(run(occasion.prepare), "");
        const Ogre::Vector3 point = vectorOf(occasion.where);
        if (occasion.from)
            lookAt(point, vectorOf(occasion.from));
        else
            lookAsThePlayer();
        // The same frame without the occasion: the scene alone changes little.
        const Picture first = after(1);
        const Picture without = shown(occasion.frames);
        const Ogre::Vector2 at = screenPoint(point);
        EXPECT_LT(changed(first, without, at, occasion.radius, occasion.how), 3);

        ASSERT_EQ(run(occasion.happen), "");
        const Picture with = shown(occasion.frames);
        EXPECT_GE(changed(without, with, at, occasion.radius, occasion.how), occasion.atLeast);
        if (occasion.screenshot)
            level.saveScreenshot(occasion.screenshot);
        // The effects run out (a rocket flies on until it hits something)
        // before the next occasion is looked at.
        int frames = 0;
        for (; frames < 60 * 10 && particleSystems() > 0; ++frames)
            level.frames(1);
        EXPECT_EQ(particleSystems(), 0u) << "after " << frames << " frames";
    }
    level.saveScreenshot("effects-last-occasion.png");
    EXPECT_EQ(level.errors(), "");
}

// The particle effects go with the objects that show them; marks stay.
TEST_F(WeaponEffects, EffectObjectsAreClearedWhenTheyHaveRunOut)
{
    ASSERT_EQ(run(MakeZombie), "");
    const size_t objects = ObjectManager::getSingleton().getObjectIds().size();
    ASSERT_EQ(run("Weapons_Explode(Vector3(0, 0, 10), 5, 50, 90)"), "");
    ASSERT_EQ(run("Effects_Show('Blood', Vector3(3, 1, 10))"), "");
    EXPECT_EQ(particleSystems(), 3u); // fire, smoke, blood
    // The scorch mark is laid when the fire has burnt down.
    EXPECT_EQ(DecalManager::getSingleton().getDecals().size(), 0u);
    level.frames(60);
    EXPECT_EQ(DecalManager::getSingleton().getDecals().size(), 1u);
    // The fireball and the blast go after 400 ms, the effects after 2.2 s.
    level.frames(60 * 2);
    EXPECT_EQ(particleSystems(), 0u);
    EXPECT_EQ(ObjectManager::getSingleton().getObjectIds().size(), objects);
    EXPECT_EQ(DecalManager::getSingleton().getDecals().size(), 1u);
}

// The rocket trails smoke and the flamethrower's shots burn while they fly;
// the pistol's bullets carry nothing.
TEST_F(WeaponEffects, ProjectilesCarryTheirWeaponsTrail)
{
    const struct {
        const char* weapon;
        const char* trail;
    } cases[] = {{"RocketLauncher", "Effects/RocketTrail"},
                 {"Flamethrower", "Effects/Flame"},
                 {"Pistol", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weapon);
        const std::string id = luaText(
            lua, std::string("Weapons_Shoot(Vector3(0, 1, 0), Vector3.UNIT_Z, WeaponKinds.") +
                     c.weapon + "):getID()");
        GameObject* shot = ObjectManager::getSingleton().findObject(std::atoi(id.c_str()));
        ASSERT_NE(shot, nullptr) << id;
        std::string trails;
        if (shot->attributeExists(AttrParticleEffectList))
            for (const ParticleEffectInfo* effect :
                 shot->getAttribute<ParticleEffectList*>(AttrParticleEffectList)->getEffects())
                trails += effect->templateName;
        EXPECT_EQ(trails, c.trail);
    }
}

// A hit on the hero flashes the picture red, strongest at the edges, and the
// picture is as before once the flash is over.
TEST_F(WeaponEffects, AHitOnTheHeroFlashesThePictureRed)
{
    lookAt(vectorOf("Hero:getVector3(enum.AttrPosition)"));
    const Picture before = after(1);
    ASSERT_EQ(run("Hero_Attack_Target(nil, Hero)"), "");
    const Picture flash = after(1);
    level.saveScreenshot("effects-hero-hit.png");
    const Ogre::Vector2 centre(LitLevel::Width / 2.0f, LitLevel::Height / 2.0f);
    const Ogre::Vector2 corner(20, 20);
    auto redder = [](unsigned b, unsigned a) {
        return red(a) - green(a) > red(b) - green(b) + 40;
    };
    auto muchRedder = [](unsigned b, unsigned a) {
        return red(a) - green(a) > red(b) - green(b) + 120;
    };
    const int area = 21 * 21;
    EXPECT_GT(changed(before, flash, centre, 10, redder), area * 9 / 10);
    EXPECT_GT(changed(before, flash, corner, 10, muchRedder), area * 9 / 10);
    EXPECT_LT(changed(before, flash, centre, 10, muchRedder), area / 10);

    // 150 ms later it is over (the world runs its events on every fifth frame).
    const Picture over = after(20);
    EXPECT_LT(changed(before, over, centre, 10, differs), 5);
    EXPECT_LT(changed(before, over, corner, 10, differs), 5);
    EXPECT_EQ(level.errors(), "");
}
