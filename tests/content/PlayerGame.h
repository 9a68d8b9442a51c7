#pragma once
// The running game on an empty level with the shipped hero, weapons and
// items, and stand-in enemies defined by the test: objects of the script
// prefix "Zombie" that take the damage of every "Attack" and record it in
// the Lua table StandInHits.
#include "tests/game/GameLoopFixture.h"

#include <OgreVector3.h>

#include <string>

namespace Wyrmhollow {
class GameObject;
class WeaponInventory;
} // namespace Wyrmhollow

namespace Wyrmhollow::Testing {

class PlayerGame
{
public:
    PlayerGame();

    GameLoopFixture& game() { return game_; }
    GameObject* hero();
    GameObject* object(int id);
    WeaponInventory& weapons();

    void frames(int count);
    void lua(const std::string& code) { game_.runLua(code); }
    double number(const std::string& expression);

    // The weapons' clock (milliseconds) that rates of fire are measured by;
    // set by the test.
    void setWeaponClock(double milliseconds);

    // A stand-in enemy with the hit points, standing at the position.
    GameObject* standIn(const Ogre::Vector3& position, int hitPoints = 1000);
    // The number of "Attack"s the stand-in has taken, their damage in sum.
    int hitsOn(GameObject* standIn);
    int damageOn(GameObject* standIn);
    // Every recorded damage lay within the source's AttrMinDamage and
    // AttrMaxDamage at the time of the hit.
    bool damagesWithinTheirRange();

    // Makes an object of the type with its "Create_" script and lays it on
    // the ground at the position.
    GameObject* place(const std::string& type, const Ogre::Vector3& position);
    // Gives the hero a weapon of the type and takes it in hand.
    GameObject* arm(const std::string& type);

    // The lines of the program log holding "ERROR", one per line.
    std::string errors();

private:
    GameLoopFixture game_;
};

} // namespace Wyrmhollow::Testing
