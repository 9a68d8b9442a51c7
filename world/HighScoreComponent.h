#pragma once
#include "core/GameComponent.h"
#include "world/HighScoreManager.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Wyrmhollow {

class HighScoreListener;

// The "HighScore" component: talks to the high-score server without ever
// blocking a frame. A worker thread, started at construction, runs one
// request at a time (HighScoreManager); the main thread posts requests and
// takes results in update. The worker touches no game object, setting,
// script or GUI: every input is copied when the request is posted.
//
// Request kinds: 0 none, 1 live ranking (a submission every 5000 ms for
// every registered object, whose AttrLiveRank record receives the reply),
// 2 version query (retried until it succeeds, then kind 3), 3 message of the
// day (retried until it succeeds, then kind 0). A failed version query or
// message of the day is posted again after the retry delay (1000 ms).
//
// Per registered object: AttrLiveRank (HighScoreManager::RankInfo*, owned
// here and removed together with the record when the object leaves),
// AttrLiveRankUpdated (bool, true when a new ranking arrived), AttrSaveScore
// (bool, set false whenever a submission is posted).
//
// Destruction stops the worker, aborting a transfer in progress, and
// returns within about a second.
class HighScoreComponent : public GameComponent
{
public:
    using Clock = std::chrono::steady_clock;

    struct PendingScore
    {
        int points = 0;
        std::string playerName;
        std::int64_t survivalTime = 0; // world milliseconds since the game started
    };

    HighScoreComponent();
    ~HighScoreComponent() override;

    void onObjectRegister(GameObject* object) override;
    void onObjectUnregister(GameObject* object) override;
    void update(const Ogre::FrameEvent& evt) override;

    // Chooses the request kind and resets the submission timer to 5000 ms.
    void setRequest(int kind);
    int getRequest() const { return request_; }
    // The next update submits at once (unless a submission is in progress,
    // then the first update after it).
    void submitNow() { submitTimer_ = 0; }

    // Who shows the server texts (the game loop); null for nobody.
    void setListener(HighScoreListener* listener) { listener_ = listener; }
    // Replaces the source of the survival time submitted with the scores;
    // by default the world clock's time since the game started (0 while no
    // WorldManager exists).
    void setSurvivalTimeSource(std::function<std::int64_t()> source);

    // Time limits of each transfer and the pause before a failed version
    // query or message of the day is posted again; they apply to requests
    // posted afterwards.
    void setTimeLimits(long connectMilliseconds, long totalMilliseconds);
    void setRetryDelay(std::chrono::milliseconds delay);

    // When the last request was posted and when the worker started it
    // (for measurements).
    Clock::time_point lastPostTime() const;
    Clock::time_point lastStartTime() const;

private:
    // Everything one request needs, copied on the main thread at posting.
    struct Job
    {
        int kind = 0;
        std::string address;
        std::string payloadKey;
        std::string versionText;
        long connectMilliseconds = 5000;
        long totalMilliseconds = 10000;
        std::map<int, PendingScore> pending; // by object id
    };

    void updateLiveRanking(const Ogre::FrameEvent& evt);
    void updateVersionQuery();
    void updateMessageOfTheDay();
    void postSubmissions();
    void applyRankings();
    // Hands the job to the worker (under the mutex).
    void post(Job job);
    // True when a result of this kind is ready; a result of another kind is
    // dropped.
    bool takeResult(int kind);
    // A request is posted or its result has not been taken yet.
    bool isBusy();
    Job newJob(int kind) const;

    // The worker thread: waits for a posted job (no polling), runs it
    // without the mutex, hands the result back. Nothing escapes it.
    void workerMain();
    void serveRequests();

    // Main thread only.
    int request_ = 0;
    int submitTimer_ = 5000;
    std::string playerName_;
    std::string versionText_;
    std::string versionReply_;
    std::string messageOfTheDay_;
    bool versionDone_ = false;
    HighScoreListener* listener_ = nullptr;
    std::function<std::int64_t()> survivalTime_;
    long connectMilliseconds_ = 5000;
    long totalMilliseconds_ = 10000;
    std::map<int, std::unique_ptr<HighScoreManager::RankInfo>> records_; // by object id

    // Shared with the worker, guarded by mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool posted_ = false;
    bool running_ = true;
    bool resultReady_ = false;
    int resultKind_ = 0;
    Job job_;
    std::map<int, HighScoreManager::RankInfo> results_;
    std::string workerVersionReply_;
    std::string workerMessageOfTheDay_;
    std::chrono::milliseconds retryDelay_{1000};
    Clock::time_point postTime_;
    Clock::time_point startTime_;

    // Set once at destruction; read by the transfer without the mutex.
    std::atomic<bool> stopping_{false};
    // Last member: started when everything above exists, joined first.
    std::thread worker_;
};

} // namespace Wyrmhollow
