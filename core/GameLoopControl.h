#pragma once
#include <string>

namespace Wyrmhollow {

// What the components, the high-score client and the scripts may ask of the
// game loop. The loop (game/GameLoop) implements it and publishes itself
// for as long as it lives; the folders below the wiring reach it only
// through get(). States are the GameState values (world/GameStates.h).
class GameLoopControl
{
public:
    // The running game loop, or null when none exists.
    static GameLoopControl* get() { return current_; }

    virtual int getCurrentState() const = 0;
    // Asks for a state change, acted on at the end of the next frame.
    virtual void setNextState(int state) = 0;
    // A request made from the main menu (name input, start, quit).
    virtual void setNextMenuState(int state) = 0;
    virtual void showMainMenu() = 0;
    virtual void startGame() = 0;
    // Ends the render loop after the current frame.
    virtual void stop() = 0;

    // The name being typed in the name input; the keyboard edits it.
    virtual std::string& getPlayerNameInput() = 0;
    // True (and the "Too short name!" text shown) when the typed name is too
    // short to be accepted.
    virtual bool checkPlayerNameLength() = 0;
    // Ends the name input: accepted (only with a long enough name) or
    // cancelled back to the main menu.
    virtual void commitPlayerName(bool accept) = 0;
    // Flips the frame-rate display and returns the new value.
    virtual bool toggleFpsDisplay() = 0;

protected:
    GameLoopControl() = default;
    virtual ~GameLoopControl() = default;
    static void publish(GameLoopControl* loop) { current_ = loop; }

private:
    inline static GameLoopControl* current_ = nullptr;
};

} // namespace Wyrmhollow
