/*
 * Records each request made of the game loop as a short string in requests, in call order, so
 * tests can compare them with the texts that next() builds. It publishes itself when constructed
 * and publishes nullptr when destroyed. getCurrentState returns the state field that tests set,
 * and getPlayerNameInput hands out name by reference.
 */
#pragma once
#include "core/GameLoopControl.h"
#include "world/GameStates.h"

#include <string>
#include <vector>

namespace Wyrmhollow::Testing {

// Records the requests made of the game loop.
class RecordingLoop : public GameLoopControl
{
public:
    RecordingLoop() { publish(this); }
    ~RecordingLoop() override { publish(nullptr); }

    int getCurrentState() const override { return state; }
    void setNextState(int next) override { requests.push_back("next " + std::to_string(next)); }
    void setNextMenuState(int next) override { requests.push_back("menu " + std::to_string(next)); }
    void showMainMenu() override { requests.push_back("mainmenu"); }
    void startGame() override { requests.push_back("start"); }
    void stop() override { requests.push_back("stop"); }
    std::string& getPlayerNameInput() override { return name; }
    bool checkPlayerNameLength() override
    {
        requests.push_back("check");
        // A name shorter than three characters gives true: "" or "ab" gives true, and "abc" gives
        // false.
        return name.size() < 3;
    }
    void commitPlayerName(bool accept) override
    {
        requests.push_back(accept ? "commit yes" : "commit no");
    }
    bool toggleFpsDisplay() override
    {
        requests.push_back("fps");
        return true;
    }

    int state = GAMESTATE_MAINMENU;
    std::string name;
    std::vector<std::string> requests;
};

// Builds the same text that setNextState records, so next(2) is "next 2", ready to compare with
// entries of requests.
inline std::string next(int state)
{
    return "next " + std::to_string(state);
}

} // namespace Wyrmhollow::Testing
