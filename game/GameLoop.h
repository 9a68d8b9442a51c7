#pragma once
#include "core/GameLoopControl.h"
#include "gui/LiveRankBox.h"
#include "world/HighScoreListener.h"

#include <OgreFrameListener.h>
#include <OgreWindowEventUtilities.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class RenderWindow;
class Root;
class SceneManager;
} // namespace Ogre

namespace Wyrmhollow {

class BufferedLogFile;
class ComponentManager;
class GUIManager;
class GameObject;
class ObjectManager;

// The main loop of the game: the only frame listener, a listener of the
// game window's events and the owner of the game-state machine. init builds
// a whole game (and is the full restart), run hands control to Ogre's render
// loop, frameStarted does each frame's work by the current state and then
// performs a requested change of state. The texts and pictures of the
// menus, loading screens and HUD are made and filled here too.
//
// Needs Ogre's root with its auto-created window. The constructor creates
// the program log "Wyrmhollow.log" and publishes the loop as the
// GameLoopControl of the process; the destructor destroys the object and
// component managers and withdraws both.
class GameLoop : public Ogre::FrameListener,
                 public OgreBites::WindowEventListener,
                 public GameLoopControl,
                 public HighScoreListener
{
public:
    // Milliseconds of a running clock; the state timer measures with it.
    using Clock = std::function<std::uint64_t()>;

    static GameLoop& getSingleton();
    static GameLoop* getSingletonPtr() { return instance_; }
    static void destroySingleton();

    // A clock of Ogre's own timer.
    GameLoop();
    ~GameLoop() override;
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    // Start and full restart: destroys what the previous game left and
    // builds the next one, ending in the main menu.
    void init();
    // Runs Ogre's render loop until a frame returns false. An exception that
    // leaves it is logged as "EXCEPTION CAUGHT: <text>" and thrown on.
    void run();
    // The first half of run: frames return true from now on and the loop
    // listens to Ogre's frames (so Root::renderOneFrame drives it).
    void beginRunning();

    bool frameStarted(const Ogre::FrameEvent& evt) override;
    // With the environment variable "WH_FIRST_MENU_FRAME_STAMP" naming a
    // file (start-up measurements only): after the first main-menu frame is
    // rendered, writes the wall clock in nanoseconds since the epoch there
    // and ends the render loop. Without it: nothing, returns true.
    bool frameEnded(const Ogre::FrameEvent& evt) override;
    // Writes the lines of "Wyrmhollow.log" that wait in memory to its file;
    // every frame ends with it. Nothing to do when the log was made by
    // someone else (a test harness).
    void flushProgramLog();
    bool windowClosing(Ogre::RenderWindow* window) override;

    // GameLoopControl
    int getCurrentState() const override { return currentState_; }
    void setNextState(int state) override;
    void setNextMenuState(int state) override;
    void showMainMenu() override;
    void startGame() override;
    void stop() override;
    std::string& getPlayerNameInput() override { return playerNameInput_; }
    bool checkPlayerNameLength() override;
    void commitPlayerName(bool accept) override;
    bool toggleFpsDisplay() override;

    // HighScoreListener: the server's replies.
    void setMessageOfTheDay(const std::string& message) override { messageOfTheDay_ = message; }
    void setServerText(const std::string& text) override;

    int getRequestedState() const { return requestedState_; }
    int getPendingMenuState() const { return pendingMenuState_; }
    // The value frameStarted returns (false ends the render loop).
    bool isRunning() const { return gameRunning_; }
    Ogre::SceneManager* getSceneManager() const { return sceneManager_; }

    // Replaces the clock of the state timer (tests step it by hand).
    void setClock(Clock clock);
    // Milliseconds since the last state or menu request.
    std::uint64_t stateTimeMs() const { return stateTimerMs(); }

    // The names given to a player are trimmed of blanks at both ends and
    // must then have at least this many characters.
    static const std::size_t MinimumNameLength = 3;
    // A menu request to start or quit is acted on after more than this.
    static const std::uint64_t MenuRequestDelayMs = 1500;
    // Play in which every frame's work fails for this long, whatever the
    // failures, ends the game.
    static const std::uint64_t FailingPlayLimitMs = 1000;

private:
    void destroyPreviousGame();
    // The frame's work: the GUI, then the work of the current state.
    void doFrameWork(const Ogre::FrameEvent& evt);
    void runStateWork(const Ogre::FrameEvent& evt);
    void frameWorkSucceeded();
    // A run of frames whose work failed is logged by its first failure and,
    // when it ends, by its length. In play every failing frame belongs to
    // the run, whatever its failure (one fault may give a new text in every
    // frame); elsewhere only one failing with the failure of the frame
    // before. After a second of play in which every frame failed, the game
    // ends to the main menu (a full restart).
    void frameWorkFailed(const std::string& failure);
    // Logs the length of the run of failing frames that ends here, if any.
    void endFailingRun();
    void returnToMenuWhileBuilding();
    // Menu requests, pause texts and a requested change of state.
    void changeState(const Ogre::FrameEvent& evt);
    void handleMenuRequests();
    // The entry action of a requested state; false when the frame ends here.
    bool enterRequestedState();
    void afterStateChange(const Ogre::FrameEvent& evt);
    void enterEndScreen(int state);
    void createGameObjects();
    void setupLevelVisuals();
    void ensureViewport();
    void resetStateTimer();
    std::uint64_t stateTimerMs() const;
    void updateComponent(const std::string& name, const Ogre::FrameEvent& evt);

    // Screens (texts and pictures of the menus, loading screens and HUD).
    void createGUI();
    void layoutMainMenu();
    void layoutHud();
    void showCredits();
    void showEndScreen(const std::string& title);
    // A full-screen effect of play (the hit flash) is switched off when play
    // stops: the pause, the end screens and the menu show none.
    void switchEffectsOff();
    void updateHud();
    void updateLiveRanking(GameObject* hero);
    void setVisible(const std::string& text, bool visible);
    void setPictureVisible(const std::string& picture, bool visible);

    // Calls into the world, the high scores, the playlist, the level loader
    // and the navigation.
    void buildPlaylist();
    void destroyWorldAndScores();
    void updateWorld(const Ogre::FrameEvent& evt);
    void startWorldClock();
    void listenToHighScores();
    void requestHighScores(int kind);
    void showGameCamera();
    void submitHighScoresNow();
    void loadLevel();
    // This game's entry and the best one from the hero's AttrLiveRank record
    // (rank -2, no connection, when it has none), and the ranking rows.
    static void readRankRecord(const GameObject& hero, LiveRankBox::Entry& current,
                               LiveRankBox::Entry& best, std::vector<LiveRankBox::Entry>* rows = nullptr);

    Ogre::Root* root_;
    // The file of the program log when the loop made the log; goes last.
    std::unique_ptr<BufferedLogFile> programLogFile_;
    Ogre::SceneManager* sceneManager_ = nullptr;
    std::string messageOfTheDay_;
    ObjectManager* objectManager_ = nullptr;
    ComponentManager* componentManager_ = nullptr;
    GUIManager* guiManager_ = nullptr;
    bool worldManagerHeld_ = false;
    Clock clock_;
    std::uint64_t stateTimerStart_ = 0;
    int requestedState_ = 0;
    int pendingMenuState_ = -1;
    int currentState_ = 0;
    std::string playerNameInput_;
    bool showFps_ = false;
    bool gameRunning_ = false;
    bool firstMenuFrameStamped_ = false;
    // The run of frames whose work failed: how many (0: none), the last
    // failure, how often the failure changed, whether the last failing
    // frame was one of play, and since when (state-timer clock) every frame
    // of play has failed.
    std::uint64_t failingFrames_ = 0;
    std::string lastFailure_;
    std::uint64_t failureChanges_ = 0;
    bool failingInPlay_ = false;
    std::uint64_t failingSinceMs_ = 0;
    Ogre::RenderWindow* window_;

    inline static GameLoop* instance_ = nullptr;
};

} // namespace Wyrmhollow
