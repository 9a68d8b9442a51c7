#include "tests/content/ScriptedPlayer.h"
#include "tests/support/InjectedInput.h"

#include "components/CameraComponent.h"
#include "components/CollisionGroups.h"
#include "components/KeyboardControlComponent.h"
#include "components/MouseControlComponent.h"
#include "components/PhysicsComponent.h"
#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "world/ObjectTypes.h"
#include "world/WeaponInventory.h"
#include "world/WorldManager.h"

#include <OISKeyboard.h>
#include <OISMouse.h>
#include <OgreCamera.h>
#include <OgreMath.h>
#include <OgreSceneNode.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace Wyrmhollow::Testing {

namespace {

int objectType(const GameObject& object)
{
    return object.attributeExists(AttrObjectType) ? object.getAttribute<int>(AttrObjectType) : -1;
}

Ogre::Vector3 positionOf(const GameObject& object)
{
    return object.attributeExists(AttrPosition) ? object.getAttribute<Ogre::Vector3>(AttrPosition)
                                                : Ogre::Vector3::ZERO;
}

float groundDistance(const Ogre::Vector3& a, const Ogre::Vector3& b)
{
    return Ogre::Vector2(a.x - b.x, a.z - b.z).length();
}

std::string nameOf(const GameObject& object)
{
    return object.attributeExists(AttrDisplayName) ? object.getAttribute<std::string>(AttrDisplayName)
                                                   : "";
}

int hitPointsOf(const GameObject& object)
{
    return object.attributeExists(AttrHitPoints) ? object.getAttribute<int>(AttrHitPoints) : 0;
}

template <typename Wanted>
std::vector<GameObject*> objectsWhere(Wanted wanted)
{
    std::vector<GameObject*> found;
    ObjectManager& objects = ObjectManager::getSingleton();
    for (int id : objects.getObjectIds())
        if (GameObject* object = objects.findObject(id); object && wanted(*object))
            found.push_back(object);
    return found;
}

// The rules' phase of the running game ("find", "defend", "collect", ...).
std::string wavesState()
{
    lua_State* lua = ScriptManager::getSingleton()->getState();
    lua_getglobal(lua, "Waves");
    std::string state;
    if (lua_istable(lua, -1)) {
        lua_getfield(lua, -1, "state");
        if (const char* text = lua_tostring(lua, -1))
            state = text;
        lua_pop(lua, 1);
    }
    lua_pop(lua, 1);
    return state;
}

// An item the hero has taken stays an object (in the inventories).
bool itemTaken(int id)
{
    lua_State* lua = ScriptManager::getSingleton()->getState();
    lua_getglobal(lua, "ItemsTaken");
    bool taken = false;
    if (lua_istable(lua, -1)) {
        lua_rawgeti(lua, -1, id);
        taken = lua_toboolean(lua, -1) != 0;
        lua_pop(lua, 1);
    }
    lua_pop(lua, 1);
    return taken;
}

bool isLyingItem(const GameObject& object)
{
    return objectType(object) == OBJECT_ITEM && object.attributeExists(AttrMeshVisible) &&
           object.getAttribute<bool>(AttrMeshVisible) && !itemTaken(object.getID());
}

bool isPackage(const GameObject& object)
{
    const std::string name = nameOf(object);
    return objectType(object) != OBJECT_ITEM && (name == "Supplies" || name == "Antidote");
}

bool isActiveDropPoint(const GameObject& object)
{
    return objectType(object) == OBJECT_DROPPOINT && object.attributeExists(AttrDropPointActive) &&
           object.getAttribute<bool>(AttrDropPointActive);
}

WeaponInventory* weaponsOf(GameObject& hero)
{
    return hero.attributeExists(AttrWeaponInventory) ? hero.getAttribute<WeaponInventory*>(AttrWeaponInventory)
                                                     : nullptr;
}

// The weapons the player likes best first; explosives only when the enemy
// is well away from the hero, blades only when nothing else is left.
struct Preference
{
    const char* slot;
    float nearest; // the enemy must be at least this far
};
const Preference WeaponPreference[] = {
    {"AK-47", 0},          {"Auto Assault-12 Shotgun", 0}, {"Shotgun", 0},
    {"Rocket Laucher", 9}, {"Flamethrower", 0},            {"Pistol 9mm", 0},
    {"Chainsaw", 0},
};

OIS::KeyCode keyOfSlot(int index)
{
    if (index <= 6)
        return static_cast<OIS::KeyCode>(OIS::KC_1 + index);
    return index == 8 ? OIS::KC_9 : index == 9 ? OIS::KC_0 : OIS::KC_UNASSIGNED;
}

bool hasShots(WeaponInventory& weapons, GameObject& weapon)
{
    if (!weapon.attributeExists(AttrWeaponClipAmmo))
        return true;
    const int clip = weapon.getAttribute<int>(AttrWeaponClipAmmo);
    const int bullet = weapon.attributeExists(AttrWeaponBulletType)
                           ? weapon.getAttribute<int>(AttrWeaponBulletType)
                           : 0;
    // Blades run without ammunition.
    if (bullet == 0 || nameOf(weapon) == "Chainsaw" || nameOf(weapon) == "Lawnmower")
        return true;
    return clip > 0 || weapons.getAmmoCount(static_cast<unsigned short>(bullet)) > 0;
}

// Whether nothing but characters stands between the hero's eyes and the
// enemy's.
bool inSight(const Ogre::Vector3& eyes, const GameObject& enemy)
{
    const Ogre::Vector3 height(0, 1.3f, 0);
    const int allButWalls = 0x7fff & ~(COLLISION_STATIC | COLLISION_DOOR);
    return PhysicsComponent::rayTestPoint(eyes + height, positionOf(enemy) + height, allButWalls) ==
           Ogre::Vector3::ZERO;
}

bool isLivingZombie(const GameObject& object)
{
    return objectType(object) == OBJECT_ZOMBIE && hitPointsOf(object) > 0;
}

// The angle (radians) from one direction on the ground to another, -pi .. pi.
float angleBetween(const Ogre::Vector3& from, const Ogre::Vector3& to)
{
    float turn = std::atan2(to.x, to.z) - std::atan2(from.x, from.z);
    while (turn > Ogre::Math::PI)
        turn -= Ogre::Math::TWO_PI;
    while (turn < -Ogre::Math::PI)
        turn += Ogre::Math::TWO_PI;
    return turn;
}

// How far the player looks for zombies to shoot; what the camera behind the
// hero shows to either side of its facing; how near a zombie is heard
// wherever it is.
constexpr float SightRange = 30.0f;
constexpr float HalfFieldOfView = 36.0f; // degrees
constexpr float HearingRange = 8.0f;

// The way the hero faces, on the ground.
Ogre::Vector3 facingOf(const GameObject& hero)
{
    if (!hero.attributeExists(AttrEntitySceneNode))
        return Ogre::Vector3::UNIT_Z;
    const Ogre::SceneNode* node = hero.getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode);
    return node ? node->getOrientation() * Ogre::Vector3::UNIT_Z : Ogre::Vector3::UNIT_Z;
}

} // namespace

ScriptedPlayer::ScriptedPlayer(Plan plan, unsigned seed) : plan_(plan), random_(seed)
{
}

ScriptedPlayer::~ScriptedPlayer() = default;

void ScriptedPlayer::release()
{
    for (OIS::KeyCode key : {OIS::KC_W, OIS::KC_A, OIS::KC_S, OIS::KC_D})
        keyboard().injectKeyHeld(key, false);
}

void ScriptedPlayer::step(std::uint64_t now)
{
    const float seconds = lastStep_ > 0 && now > lastStep_ ? (now - lastStep_) / 1000.0f : 0.0f;
    lastStep_ = now;
    GameObject* hero = ObjectManager::getSingleton().findObject(0);
    if (!hero || hitPointsOf(*hero) <= 0) {
        release();
        return;
    }
    const Ogre::Vector3 here = positionOf(*hero);
    const bool fights = plan_ == Plan::Win || plan_ == Plan::SkipAntidote;
    // What the player knows of: the zombies in sight, and one close enough
    // to be heard or felt wherever it is.
    const GameObject* seen = nearestSeenEnemy(*hero);
    const GameObject* nearest = nearestEnemy(*hero);
    const float seenDistance = seen ? groundDistance(positionOf(*seen), here) : 1e9f;
    const GameObject* threat = seen && seenDistance < 3.5f ? seen : nullptr;
    if (!threat && nearest && groundDistance(positionOf(*nearest), here) < 2.0f)
        threat = nearest;

    if (now >= nextPlan_) {
        goal_ = chooseGoal(*hero, seen, now);
        nextPlan_ = now + 250;
    }
    if (fights && now >= nextWeapon_) {
        chooseWeapon(*hero, seenDistance);
        nextWeapon_ = now + 500;
    }

    // Walk to the goal; an enemy at arm's length is backed away from while
    // the player fights it.
    Ogre::Vector3 direction = Ogre::Vector3::ZERO;
    if (goal_.valid) {
        direction = goal_.position - here;
        direction.y = 0;
        if (direction.length() < goal_.nearEnough)
            direction = Ogre::Vector3::ZERO;
    }
    if (fights && threat) {
        Ogre::Vector3 away = here - positionOf(*threat);
        away.y = 0;
        direction = away.normalisedCopy() * 2.0f + direction.normalisedCopy();
    }
    if (!direction.isZeroLength() && stuck(here, now)) {
        sidestepSign_ = -sidestepSign_;
        sidestepUntil_ = now + 1500;
    }
    if (now < sidestepUntil_ && !direction.isZeroLength()) {
        const Ogre::Vector3 side(-direction.z * sidestepSign_, 0, direction.x * sidestepSign_);
        direction = side.normalisedCopy() * 2.0f + direction.normalisedCopy() * 0.5f;
    }
    walk(*hero, direction);

    const GameObject* target = fights ? track(seen, now) : nullptr;
    if (target && groundDistance(positionOf(*target), here) < SightRange) {
        // The hand aims off by its error and fires when the crosshair looks
        // on the target.
        Ogre::Vector3 toTarget = positionOf(*target) - here;
        toTarget.y = 0;
        const Ogre::Vector3 aimed = Ogre::Quaternion(Ogre::Radian(aimError(now)), Ogre::Vector3::UNIT_Y) * toTarget;
        const float off = turnToward(*hero, here + aimed, seconds);
        if (std::fabs(off) < Ogre::Degree(limits_.fireWithinDegrees).valueRadians())
            fire(*hero, now);
    } else if (!direction.isZeroLength()) {
        turnToward(*hero, here + direction, seconds);
    } else if (fights) {
        // Standing with nothing in view: the player looks round.
        const Ogre::Quaternion round(Ogre::Degree(90.0f * seconds), Ogre::Vector3::UNIT_Y);
        turnToward(*hero, here + round * facingOf(*hero), seconds);
    }
    if (fights)
        reloadIfEmpty(*hero);
}

// A new target is turned to only after the reaction time; a target held is
// kept while it lives, is in sight and no other comes clearly nearer.
const GameObject* ScriptedPlayer::track(const GameObject* seen, std::uint64_t now)
{
    GameObject* hero = ObjectManager::getSingleton().findObject(0);
    GameObject* current = target_ >= 0 ? ObjectManager::getSingleton().findObject(target_) : nullptr;
    if (current && !isLivingZombie(*current))
        current = nullptr;
    if (current && hero && inSight(positionOf(*hero), *current) &&
        (!seen || groundDistance(positionOf(*current), positionOf(*hero)) <
                      groundDistance(positionOf(*seen), positionOf(*hero)) + 2.0f))
        seen = current;
    const int seenId = seen ? seen->getID() : -1;
    const int currentId = current ? target_ : -1;
    if (seenId == currentId) {
        noticed_ = seenId;
        return current;
    }
    if (seenId != noticed_) {
        noticed_ = seenId;
        std::uniform_int_distribution<std::uint64_t> reaction(limits_.reactionMinMs, limits_.reactionMaxMs);
        reactAt_ = now + reaction(random_);
    }
    if (now < reactAt_)
        return current; // still on the old one, or on nothing
    target_ = seenId;
    targetSince_ = now;
    aimDirection_ = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random_);
    nextAimWander_ = now + 300;
    return seen;
}

// Radians the hand aims off the target: the spread narrows from its start
// on a new target to what is left while holding on, the side wandering.
float ScriptedPlayer::aimError(std::uint64_t now)
{
    if (now >= nextAimWander_) {
        aimDirection_ = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random_);
        nextAimWander_ = now + 300;
    }
    const float held = limits_.heldAimErrorDegrees;
    const float spread =
        held + (limits_.aimErrorDegrees - held) * std::exp(-float(now - targetSince_) / limits_.aimSettleMs);
    return Ogre::Degree(spread * aimDirection_).valueRadians();
}

ScriptedPlayer::Goal ScriptedPlayer::chooseGoal(GameObject& hero, const GameObject* enemy,
                                                std::uint64_t now)
{
    if (now >= forgetGivenUp_) {
        givenUp_.clear();
        forgetGivenUp_ = now + 60000;
    }
    const Ogre::Vector3 here = positionOf(hero);
    // An item not reached in twenty seconds (a house in the way), or stood
    // on without being taken (clothes of a kind already worn), is left for
    // a minute.
    if (goal_.valid && goal_.item &&
        (now > goalSince_ + 20000 || groundDistance(goal_.position, here) < 1.0f))
        givenUp_.insert(goal_.id);

    const std::string state = wavesState();
    Goal goal;
    auto consider = [&](GameObject& object, float nearEnough, float rank, float& best, bool item) {
        if (givenUp_.count(object.getID()) || rank >= best)
            return;
        best = rank;
        goal.valid = true;
        goal.position = positionOf(object);
        goal.nearEnough = nearEnough;
        goal.id = object.getID();
        goal.item = item;
    };

    float best = 1e9f;
    bool avoiding = false; // keeping away from the antidote
    if (plan_ == Plan::LeaveBeacon && beacon_ >= 0) {
        goal.valid = true;
        goal.position = leaveTo_;
        goal.nearEnough = 1.0f;
    } else if (plan_ == Plan::StandAtBeacon && beacon_ >= 0) {
        // Stands just past the beacon, in the wave's way.
        goal.valid = true;
        goal.position = standAt_;
        goal.nearEnough = 0.5f;
    } else if (state == "find") {
        for (GameObject* point : objectsWhere(isActiveDropPoint))
            consider(*point, 5.0f, groundDistance(positionOf(*point), here), best, false);
    } else if (state == "collect") {
        for (GameObject* package : objectsWhere(isPackage)) {
            if (plan_ == Plan::SkipAntidote && nameOf(*package) == "Antidote") {
                // Keeps well away from it.
                Ogre::Vector3 away = here - positionOf(*package);
                away.y = 0;
                goal.valid = true;
                goal.position = positionOf(*package) + away.normalisedCopy() * 15.0f;
                goal.nearEnough = 1.0f;
                avoiding = true;
                continue;
            }
            consider(*package, 0.5f, 0, best, false);
        }
    }
    // Items lying near (what the packages spread about, what the level
    // holds) are picked up when no enemy is close; a medkit only when hurt.
    const bool hurt = hitPointsOf(hero) < hero.getAttribute<int>(AttrMaxHitPoints);
    const bool enemyClose = enemy && groundDistance(positionOf(*enemy), here) < 12.0f;
    if ((plan_ == Plan::Win || plan_ == Plan::SkipAntidote) && !enemyClose && !avoiding) {
        for (GameObject* item : objectsWhere(isLyingItem)) {
            if (nameOf(*item) == "Medkit" && !hurt)
                continue;
            const float distance = groundDistance(positionOf(*item), here);
            if (distance < 20.0f)
                consider(*item, 0.5f, distance - 100.0f, best, true);
        }
    }
    // While a wave is on and nothing else calls, the player guards the beacon.
    GameObject* beacon = state == "defend" ? WorldManager::getSingleton().getSelectedDropPoint() : nullptr;
    if (!goal.valid && beacon) {
        goal.valid = true;
        goal.position = positionOf(*beacon);
        goal.nearEnough = 4.0f;
    }
    if (beacon && beacon_ < 0) {
        beacon_ = beacon->getID();
        // Away from the beacon, back the way the hero came; or just past it.
        Ogre::Vector3 back = here - positionOf(*beacon);
        back.y = 0;
        leaveTo_ = positionOf(*beacon) + back.normalisedCopy() * 35.0f;
        standAt_ = positionOf(*beacon) - back.normalisedCopy() * 3.0f;
    }
    if (goal.id != goal_.id || goal.valid != goal_.valid)
        goalSince_ = now;
    return goal;
}

void ScriptedPlayer::chooseWeapon(GameObject& hero, float enemyDistance)
{
    WeaponInventory* weapons = weaponsOf(hero);
    if (!weapons)
        return;
    for (const Preference& preference : WeaponPreference) {
        if (enemyDistance < preference.nearest)
            continue;
        WeaponInventory::WeaponSlot* slot = weapons->findSlotByName(preference.slot);
        GameObject* weapon = slot ? slot->back() : nullptr;
        if (!weapon || !hasShots(*weapons, *weapon))
            continue;
        if (!weapons->isCurrent(slot->getIndex()))
            press(keyOfSlot(slot->getIndex()));
        return;
    }
}

// Holds the keys that move the hero along the direction, seen from the
// active camera as the keyboard turns them.
void ScriptedPlayer::walk(GameObject& hero, Ogre::Vector3 direction)
{
    (void)hero;
    direction.y = 0;
    auto* cameras = ComponentManager::getSingleton().findComponent<CameraComponent>("Camera");
    if (Ogre::Camera* camera = cameras ? cameras->getActiveCamera() : nullptr) {
        const Ogre::Radian yaw = camera->getDerivedOrientation().getYaw();
        direction = Ogre::Quaternion(-yaw, Ogre::Vector3::UNIT_Y) * direction;
    }
    direction.normalise();
    keyboard().injectKeyHeld(OIS::KC_W, direction.z < -0.38f);
    keyboard().injectKeyHeld(OIS::KC_S, direction.z > 0.38f);
    keyboard().injectKeyHeld(OIS::KC_A, direction.x < -0.38f);
    keyboard().injectKeyHeld(OIS::KC_D, direction.x > 0.38f);
}

// Turns the hero toward the point as a mouse moved sideways turns it (a yaw
// of its entity node), no faster than the hand moves in the time given.
float ScriptedPlayer::turnToward(GameObject& hero, const Ogre::Vector3& point, float seconds)
{
    if (!hero.attributeExists(AttrEntitySceneNode))
        return Ogre::Math::PI;
    Ogre::SceneNode* node = hero.getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode);
    if (!node)
        return Ogre::Math::PI;
    const float off = angleBetween(facingOf(hero), point - positionOf(hero));
    const float most = Ogre::Degree(limits_.turnDegreesPerSecond).valueRadians() * seconds;
    const float turn = std::clamp(off, -most, most);
    node->yaw(Ogre::Radian(turn), Ogre::Node::TS_LOCAL);
    hero.setAttribute(AttrEntityOrientation, node->getOrientation(), false);
    return off - turn;
}

// A click for a semi-automatic weapon, no faster than a finger clicks; the
// held button's call for an automatic one (what the mouse component does
// while the button is down).
void ScriptedPlayer::fire(GameObject& hero, std::uint64_t now)
{
    if (now >= nextClick_) {
        mouse().mousePressed(mouseAt(640, 240), OIS::MB_Left);
        mouse().mouseReleased(mouseAt(640, 240), OIS::MB_Left);
        nextClick_ = now + limits_.clickMs;
    }
    ScriptManager::getSingleton()->callFunction("Character_MouseButtonDown", &hero, 1, 640, 240);
}

void ScriptedPlayer::reloadIfEmpty(GameObject& hero)
{
    WeaponInventory* weapons = weaponsOf(hero);
    GameObject* weapon = weapons ? weapons->getCurrentWeapon() : nullptr;
    if (!weapon || !weapon->attributeExists(AttrWeaponClipAmmo) ||
        weapon->getAttribute<int>(AttrWeaponClipAmmo) > 0 ||
        weapon->getAttribute<bool>(AttrWeaponIsReloading))
        return;
    if (weapons->canReload())
        press(OIS::KC_R);
}

const GameObject* ScriptedPlayer::nearestEnemy(const GameObject& hero) const
{
    const GameObject* nearest = nullptr;
    float best = 1e9f;
    const Ogre::Vector3 here = positionOf(hero);
    for (const GameObject* enemy : objectsWhere(isLivingZombie)) {
        const float distance = groundDistance(positionOf(*enemy), here);
        if (distance < best) {
            best = distance;
            nearest = enemy;
        }
    }
    return nearest;
}

const GameObject* ScriptedPlayer::nearestSeenEnemy(const GameObject& hero) const
{
    std::vector<std::pair<float, const GameObject*>> near;
    const Ogre::Vector3 here = positionOf(hero);
    const Ogre::Vector3 facing = facingOf(hero);
    for (const GameObject* enemy : objectsWhere(isLivingZombie)) {
        const float distance = groundDistance(positionOf(*enemy), here);
        const float off = Ogre::Radian(angleBetween(facing, positionOf(*enemy) - here)).valueDegrees();
        if (distance < HearingRange || (distance < SightRange && std::fabs(off) < HalfFieldOfView))
            near.emplace_back(distance, enemy);
    }
    std::sort(near.begin(), near.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, enemy] : near)
        if (inSight(here, *enemy))
            return enemy;
    return nullptr;
}

// Whether the hero has moved less than a metre in the last two seconds.
bool ScriptedPlayer::stuck(const Ogre::Vector3& here, std::uint64_t now)
{
    if (now < lastPlaceTime_ + 2000)
        return false;
    const bool stuckNow = groundDistance(here, lastPlace_) < 1.0f;
    lastPlace_ = here;
    lastPlaceTime_ = now;
    return stuckNow;
}

} // namespace Wyrmhollow::Testing
