#pragma once
// A scripted player of the shipped game: it plays the hero through the
// game's own keyboard and mouse components as a person would. It walks to
// the nearest offered drop point (which makes it the beacon), aims at the
// nearest zombie, fires, reloads, takes the best weapon it has ammunition
// for, and picks up the drop packages and what they spread about. Other
// plans play the game to its other endings.
#include <OgreVector.h>

#include <cstdint>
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

    explicit ScriptedPlayer(Plan plan = Plan::Win);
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
    void face(GameObject& hero, const Ogre::Vector3& point);
    void fire(GameObject& hero);
    void reloadIfEmpty(GameObject& hero);
    const GameObject* nearestEnemy(const GameObject& hero) const;
    bool stuck(const Ogre::Vector3& here, std::uint64_t now);

    Plan plan_;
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
