/*
 * Drives a HighScoreComponent against a local HighScoreTestServer, one runUpdate per simulated
 * frame, and checks what it posts and what it writes back into the registered object. The fixture
 * names the player Hero, points the score address at the test server, records listener calls and
 * shortens the retry delay, and teardown destroys the component before the singletons it uses.
 * Request kind 1 submits the registered object's score every five seconds or on submitNow, and
 * fills its AttrLiveRank record. Kind 2 sends a version query, retried until it succeeds, then one
 * message-of-the-day request. Replies are handled by a worker, so tests wait with pumpUntil, which
 * feeds empty frames until a condition holds.
 */
#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "core/SettingsStore.h"
#include "scripting/ScriptManager.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/HighScoreTestServer.h"
#include "tests/support/WorldFixture.h"
#include "world/HighScoreComponent.h"
#include "world/HighScoreListener.h"
#include "world/HighScoreServerAddress.h"
#include "world/ScoreManager.h"
#include "world/WorldManager.h"

extern "C" {
#include <lauxlib.h>
}
#include <OgreFrameListener.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::HighScoreTestServer;
using Mode = HighScoreTestServer::Mode;
using RankInfo = HighScoreManager::RankInfo;

namespace {

// Each call is kept in order, so tests can check that a retried version query still reports its
// text exactly once.
class RecordingListener : public HighScoreListener
{
public:
    void setServerText(const std::string& text) override { serverTexts.push_back(text); }
    void setMessageOfTheDay(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> serverTexts;
    std::vector<std::string> messages;
};

class HighScoreComponentTest : public ::testing::Test
{
protected:
    HighScoreComponentTest()
    {
        // The submitted and recorded name comes from the PlayerName setting.
        SettingsStore::getSingleton().setValue("PlayerName", "Hero");
        ScriptManager::setInterfaceBlocks({});
        // Set before any request goes out; the component reads the address when a request is
        // posted.
        setHighScoreServerAddress(server_.address());
        component_->setListener(&listener_);
        // A 10 ms retry delay keeps the two failed version queries in the retry test short.
        component_->setRetryDelay(std::chrono::milliseconds(10));
    }

    ~HighScoreComponentTest() override
    {
        // The component goes first so its worker stops while the object, score and script
        // singletons it uses still exist; the address is cleared last for the next test.
        component_.reset();
        ObjectManager::destroySingleton();
        ScoreManager::destroySingleton();
        ScriptManager::destroyInstance();
        ScriptManager::useStandardInterface();
        setHighScoreServerAddress("");
    }

    void defineVersionHook(const std::string& version)
    {
        // The version is spliced between single quotes into a Lua function whose return value is
        // sent as the version text.
        const std::string code = "function GetVersionString() return '" + version + "' end";
        ASSERT_EQ(luaL_dostring(ScriptManager::getSingleton()->getState(), code.c_str()), 0);
    }

    void frame(float seconds)
    {
        // A zero-second frame still runs one update, which is how pumpUntil lets finished
        // transfers reach the record and the listener.
        Ogre::FrameEvent evt{};
        evt.timeSinceLastFrame = seconds;
        evt.timeSinceLastEvent = seconds;
        component_->runUpdate(evt);
    }

    void frames(int count, float seconds)
    {
        for (int i = 0; i < count; ++i)
            frame(seconds);
    }

    // Runs empty frames until the condition holds (false after 30 s).
    bool pumpUntil(const std::function<bool()>& condition)
    {
        // The deadline is checked before each frame; the 1 ms sleep gives the worker time to
        // finish between frames.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            frame(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    GameObject* registeredHero()
    {
        GameObject* hero = ObjectManager::getSingleton().createObject();
        // Registration alone creates the AttrLiveRank record that record() reads.
        component_->registerObject(hero);
        return hero;
    }

    static const RankInfo& record(GameObject* object)
    {
        // The reference is only usable while the object stays registered, since unregistering
        // removes the attribute.
        return *object->getAttribute<RankInfo*>(AttrLiveRank);
    }

    Testing::HeadlessOgre ogre_;
    HighScoreTestServer server_;
    RecordingListener listener_;
    // Members are built in declaration order, so the headless Ogre, server and listener exist
    // before the component is made.
    std::unique_ptr<HighScoreComponent> component_ = std::make_unique<HighScoreComponent>();
};

} // namespace

TEST_F(HighScoreComponentTest, ARegisteredObjectIsNotRankedYetAndLeavesNoRecordBehind)
{
    GameObject* hero = ObjectManager::getSingleton().createObject();
    // Both flags start the opposite way so the asserts show that registration itself writes them.
    hero->setAttribute(AttrSaveScore, true, false);
    hero->setAttribute(AttrLiveRankUpdated, false, false);
    component_->registerObject(hero);

    // Rank -1 means not ranked yet, kept apart from -2, which the error-page test expects when the
    // server cannot be used.
    EXPECT_EQ(record(hero).current.rank, -1);
    EXPECT_EQ(record(hero).current.name, "Hero");
    EXPECT_TRUE(record(hero).neighbours.empty());
    EXPECT_TRUE(hero->getAttribute<bool>(AttrLiveRankUpdated));
    EXPECT_FALSE(hero->getAttribute<bool>(AttrSaveScore));

    component_->unregisterObject(hero);
    EXPECT_FALSE(hero->attributeExists(AttrLiveRank));
}

TEST_F(HighScoreComponentTest, SubmitsEveryFiveSecondsAndFillsTheRecord)
{
    ScoreManager::getSingleton().addPoints("Hero", 42);
    ScoreManager::getSingleton().addPoints("Ann", 1000);
    component_->setSurvivalTimeSource([] { return std::int64_t{61000}; });
    component_->setRequest(1);
    GameObject* hero = registeredHero();
    hero->setAttribute(AttrSaveScore, true, false);

    // Nine half-second frames and a quarter make 4750 ms, just short of the 5000 ms interval.
    frames(9, 0.5f);
    frame(0.25f); // 4750 ms
    EXPECT_TRUE(hero->getAttribute<bool>(AttrSaveScore));
    // Cleared so that the wait below only ends once this submission's reply has been written.
    hero->setAttribute(AttrLiveRankUpdated, false, false);
    frame(0.25f); // 5000 ms: submitted
    EXPECT_FALSE(hero->getAttribute<bool>(AttrSaveScore));

    ASSERT_TRUE(server_.waitForRequests(1));
    const auto request = server_.requests().at(0);
    EXPECT_TRUE(request.digestMatches);
    EXPECT_EQ(request.fields.at("name"), "Hero");
    // Only the Hero entry's 42 is sent; Ann's points stay out of the request.
    EXPECT_EQ(request.fields.at("score"), "42");
    EXPECT_EQ(request.fields.at("survivalTime"), "61000");

    ASSERT_TRUE(pumpUntil([&] { return hero->getAttribute<bool>(AttrLiveRankUpdated); }));
    // These figures come from the test server's default reply: own rank 4, best 2 with 900, and
    // three rows sorted by falling rank, so Cy at rank 5 comes first.
    EXPECT_EQ(record(hero).current.rank, 4);
    EXPECT_EQ(record(hero).current.score, 42);
    EXPECT_EQ(record(hero).best.rank, 2);
    EXPECT_EQ(record(hero).best.score, 900);
    ASSERT_EQ(record(hero).neighbours.size(), 3u);
    EXPECT_EQ(record(hero).neighbours[0].name, "Cy");

    // The next one follows 5000 ms after the first was posted.
    hero->setAttribute(AttrSaveScore, true, false);
    // 4.75 s after the first post is not enough; the next 0.25 s reaches 5000 ms and posts again.
    frame(4.75f);
    EXPECT_TRUE(hero->getAttribute<bool>(AttrSaveScore));
    frame(0.25f);
    EXPECT_FALSE(hero->getAttribute<bool>(AttrSaveScore));
    ASSERT_TRUE(server_.waitForRequests(2));
}

TEST_F(HighScoreComponentTest, SubmitNowSubmitsAtTheNextUpdate)
{
    // submitNow only marks the submission; the next runUpdate, even with zero time, posts it, with
    // score 0 since no points were added.
    component_->setRequest(1);
    GameObject* hero = registeredHero();
    hero->setAttribute(AttrSaveScore, true, false);
    frame(0.016f);
    EXPECT_TRUE(hero->getAttribute<bool>(AttrSaveScore));
    component_->submitNow();
    frame(0.0f);
    EXPECT_FALSE(hero->getAttribute<bool>(AttrSaveScore));
    ASSERT_TRUE(server_.waitForRequests(1));
    EXPECT_EQ(server_.requests().at(0).fields.at("score"), "0");
}

TEST_F(HighScoreComponentTest, ARankingIsNeverDiscardedByTheNextSubmission)
{
    // Submissions asked for in every frame, as at the end of a game: each
    // finished ranking still reaches the record before the next one goes out.
    component_->setRequest(1);
    GameObject* hero = registeredHero();
    hero->setAttribute(AttrLiveRankUpdated, false, false);
    // The condition calls submitNow on every poll and stops at the first ranking or after five
    // requests, so a lost ranking cannot hold the loop for the full 30 s.
    ASSERT_TRUE(pumpUntil([&] {
        component_->submitNow();
        return hero->getAttribute<bool>(AttrLiveRankUpdated) || server_.requests().size() >= 5;
    }));
    EXPECT_TRUE(hero->getAttribute<bool>(AttrLiveRankUpdated));
    // The first reply arrives before the second submission finishes.
    EXPECT_LE(server_.requests().size(), 2u);
    EXPECT_EQ(record(hero).current.rank, 4);
}

TEST_F(HighScoreComponentTest, WithNoObjectTheAttemptStillRestartsTheTimer)
{
    component_->setRequest(1);
    // Ten half-second frames reach 5000 ms with nothing registered; the timer still restarts, so
    // the hero waits a full interval and exactly one request goes out.
    frames(10, 0.5f); // the attempt at 5000 ms finds no object
    GameObject* hero = registeredHero();
    hero->setAttribute(AttrSaveScore, true, false);
    frame(4.75f);
    EXPECT_TRUE(hero->getAttribute<bool>(AttrSaveScore));
    frame(0.25f);
    EXPECT_FALSE(hero->getAttribute<bool>(AttrSaveScore));
    ASSERT_TRUE(server_.waitForRequests(1));
    EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(HighScoreComponentTest, AnErrorPageIsNoConnectionNotARanking)
{
    // A 500 page is treated like an unreachable server: rank -2, no rows, and AttrLiveRankUpdated
    // still set.
    server_.setMode(Mode::ServerError);
    component_->setRequest(1);
    GameObject* hero = registeredHero();
    hero->setAttribute(AttrLiveRankUpdated, false, false);
    component_->submitNow();
    ASSERT_TRUE(pumpUntil([&] { return hero->getAttribute<bool>(AttrLiveRankUpdated); }));
    EXPECT_EQ(record(hero).current.rank, -2);
    EXPECT_TRUE(record(hero).neighbours.empty());
}

TEST_F(HighScoreComponentTest, VersionQueryIsRetriedThenTheMessageOfTheDayIsAskedOnce)
{
    defineVersionHook("1.2 beta");
    server_.setVersionReply("Server 3");
    server_.setMessageOfTheDay("Hello hunters");
    // The first two version queries fail, so three go out before one succeeds, followed by one
    // motd: four requests in all.
    server_.failNext(2);
    component_->setRequest(2);
    // getRequest reaches 0 once both replies are handled; the twenty extra frames show that
    // nothing more is sent or reported.
    ASSERT_TRUE(pumpUntil([&] { return component_->getRequest() == 0; }));
    frames(20, 0.1f);

    EXPECT_EQ(listener_.serverTexts, std::vector<std::string>{"Server 3"});
    EXPECT_EQ(listener_.messages, std::vector<std::string>{"Hello hunters"});
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].query.at("action"), "versionQuery");
        EXPECT_EQ(requests[i].query.at("version"), "1.2 beta");
    }
    EXPECT_EQ(requests[3].query.at("action"), "motd");
}

TEST_F(HighScoreComponentTest, WithoutAWorkingServerTheVersionQueryKeepsBeingRetried)
{
    server_.setMode(Mode::ServerError);
    component_->setRequest(2);
    // With every reply an error, the request stays at 2 and only version queries keep going out,
    // one per retry, with no motd.
    ASSERT_TRUE(pumpUntil([&] { return server_.requests().size() >= 3; }));
    EXPECT_EQ(component_->getRequest(), 2);
    for (const auto& request : server_.requests())
        EXPECT_EQ(request.query.at("action"), "versionQuery");
    EXPECT_TRUE(listener_.serverTexts.empty());
    EXPECT_TRUE(listener_.messages.empty());
    // Without a "GetVersionString" hook the version text is empty.
    EXPECT_EQ(server_.requests().at(0).query.at("version"), "");
}

TEST_F(HighScoreComponentTest, TheAddressIsTakenWhenTheRequestIsPosted)
{
    component_->setRequest(2);
    frame(0.0f); // posted to the test server
    // Switched to a closed port after the post; the transfer already under way still uses the test
    // server and its reply reaches the listener.
    setHighScoreServerAddress("http://127.0.0.1:" + std::to_string(HighScoreTestServer::closedPort()) + "/");
    ASSERT_TRUE(pumpUntil([&] { return !listener_.serverTexts.empty(); }));
    EXPECT_EQ(server_.requests().at(0).query.at("action"), "versionQuery");
}

TEST_F(HighScoreComponentTest, DestructionDuringAHungTransferReturns)
{
    for (int kind : {1, 2}) {
        HighScoreTestServer silent;
        // For both kinds the server never answers and the limits are an hour, so the held
        // connection is expected to close only because the component is destroyed.
        silent.setMode(Mode::NeverAnswer);
        setHighScoreServerAddress(silent.address());
        component_ = std::make_unique<HighScoreComponent>();
        component_->setTimeLimits(3600 * 1000, 3600 * 1000); // only stopping can end it
        component_->setRequest(kind);
        if (kind == 1) {
            registeredHero();
            component_->submitNow();
        }
        frame(0.0f);
        ASSERT_TRUE(silent.waitForRequests(1)) << kind;
        component_.reset(); // returns only once the worker has stopped
        EXPECT_TRUE(silent.waitForClosedHeldConnections(1)) << kind;
        // Cleared each pass so the hero registered for kind 1 does not carry over.
        ObjectManager::destroySingleton();
    }
}

TEST(HighScoreSurvivalTime, TheWorldClockTimeSinceTheStartIsSubmitted)
{
    Testing::WorldFixture fixture;
    fixture.world().start(0, 21, 0, 0);
    fixture.frame(1.0f); // twenty world minutes
    HighScoreTestServer server;
    setHighScoreServerAddress(server.address());
    {
        HighScoreComponent component;
        component.setRequest(1);
        component.registerObject(ObjectManager::getSingleton().createObject());
        component.submitNow();
        // A default FrameEvent is a zero-length update, enough to post the submission asked for by
        // submitNow.
        component.runUpdate(Ogre::FrameEvent{});
        ASSERT_TRUE(server.waitForRequests(1));
    }
    // Survival time is world-clock time since the start, so twenty world minutes is sent as
    // 1,200,000 ms.
    EXPECT_EQ(server.requests().at(0).fields.at("survivalTime"), "1200000");
    setHighScoreServerAddress("");
    ObjectManager::destroySingleton();
    ScoreManager::destroySingleton();
}
