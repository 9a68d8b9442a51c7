#pragma once
// A scripted player of the shipped game: it plays the hero through the
// game's own keyboard and mouse components as a person would. It walks to
// the nearest offered drop point (which makes it the beacon), aims at the
// nearest zombie, fires, reloads, takes the best weapon it has ammunition
// for, and picks up the drop packages and what they spread about. Other
// plans play the game to its other endings.
//
// It has a person's limits: it sees what the camera shows and no zombie
// behind a wall (it hears one that comes near), it turns to a new target
// only after a reaction time, it turns no faster than a hand moves a mouse,
// and its aim wanders by a few degrees, less the longer it holds on one
// target. Its chance (reaction times, aim errors) comes from a seed of its
// own.
#include <OgreVector.h>

#include <cstdint>
#include <random>
#include <set>

namespace Wyrmhollow {
class GameObject;
}

namespace Wyrmhollow::Testing {

class ScriptedPlayer
{
public:
    enum class Plan {
        Win,           // fight every wave and pick up every package
        StandAtBeacon, // make the first beacon, then stand by it without fighting
        LeaveBeacon,   // make the first beacon, then walk away from it
        SkipAntidote,  // fight every wave but leave the antidote lying
    };

    // A person's limits.
    struct Limits
    {
        std::uint64_t reactionMinMs = 250; // before turning to a new target
        std::uint64_t reactionMaxMs = 400;
        float turnDegreesPerSecond = 240;  // the fastest turn of the mouse hand
        float aimErrorDegrees = 6;         // the aim's spread on a new target
        float heldAimErrorDegrees = 1.5f;  // what is left of it while holding on
        float aimSettleMs = 700;           // the spread shrinks by e in this time
        float fireWithinDegrees = 3;       // fires when the aim looks this close
        std::uint64_t clickMs = 150;       // the fastest clicks of a finger
    };

    explicit ScriptedPlayer(Plan plan = Plan::Win, unsigned seed = 1);
    ~ScriptedPlayer();

    // What the player does in the frame that starts at the time (ms).
    void step(std::uint64_t now);
    // Lets go of every key and the mouse button.
    void release();

private:
    struct Goal
    {
        bool valid = false;
        Ogre::Vector3 position = Ogre::Vector3::ZERO;
        float nearEnough = 1.0f; // the goal is reached within this distance
        int id = -1;
        bool item = false; // the goal is an item lying about
    };

    Goal chooseGoal(GameObject& hero, const GameObject* enemy, std::uint64_t now);
    void chooseWeapon(GameObject& hero, float enemyDistance);
    void walk(GameObject& hero, Ogre::Vector3 direction);
    void fire(GameObject& hero, std::uint64_t now);
    void reloadIfEmpty(GameObject& hero);
    const GameObject* nearestEnemy(const GameObject& hero) const;
    // The nearest living zombie the hero can see (no wall between them).
    const GameObject* nearestSeenEnemy(const GameObject& hero) const;
    // Follows the target the player has reacted to; the one it aims at.
    const GameObject* track(const GameObject* seen, std::uint64_t now);
    // Turns the hero toward the point, no faster than the hand does in the
    // frame's time; how far (radians) it still faces off the point.
    float turnToward(GameObject& hero, const Ogre::Vector3& point, float seconds);
    float aimError(std::uint64_t now);
    bool stuck(const Ogre::Vector3& here, std::uint64_t now);

    Plan plan_;
    Limits limits_;
    std::mt19937 random_;
    std::uint64_t lastStep_ = 0;
    // The target aimed at, the one seen but not yet reacted to, and the aim.
    int target_ = -1;
    int noticed_ = -1;
    std::uint64_t reactAt_ = 0;
    std::uint64_t targetSince_ = 0;
    float aimDirection_ = 0; // -1 .. 1: where in the spread the hand errs
    std::uint64_t nextAimWander_ = 0;
    std::uint64_t nextClick_ = 0;
    Goal goal_;
    std::uint64_t nextPlan_ = 0;
    std::uint64_t nextWeapon_ = 0;
    std::uint64_t goalSince_ = 0;
    std::set<int> givenUp_;
    std::uint64_t forgetGivenUp_ = 0;
    // Unsticking: where the hero was a while ago and since when it sidesteps.
    Ogre::Vector3 lastPlace_ = Ogre::Vector3::ZERO;
    std::uint64_t lastPlaceTime_ = 0;
    std::uint64_t sidestepUntil_ = 0;
    float sidestepSign_ = 1.0f;
    int beacon_ = -1; // the first beacon the player made
    Ogre::Vector3 leaveTo_ = Ogre::Vector3::ZERO;
    Ogre::Vector3 standAt_ = Ogre::Vector3::ZERO;
};

} // namespace Wyrmhollow::Testing
