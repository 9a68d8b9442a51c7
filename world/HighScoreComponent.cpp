/*
 * Drives the high-score server traffic from the frame loop while a worker thread performs the
 * transfers. Each update dispatches on request_ to a per-kind routine. That routine first takes a
 * finished result. Otherwise, when isBusy reports nothing pending, it builds a Job from settings
 * and posts it under mutex_. The worker sleeps on wake_ until posted_ is set, copies job_, and
 * releases the mutex for the HTTP work. It then reacquires the mutex to publish results_, the
 * reply strings, resultKind_ and resultReady_. posted_ stays true until the worker is done, so the
 * main thread never overwrites a job that is still running.
 */
#include "world/HighScoreComponent.h"

#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/SettingsStore.h"
#include "scripting/ScriptManager.h"
#include "world/HighScoreListener.h"
#include "world/HighScoreServerAddress.h"
#include "world/ScoreManager.h"
#include "world/WorldManager.h"

#include <OgreFrameListener.h>

#include <utility>

namespace Wyrmhollow {

namespace {

// This value is used for the first countdown and for every reset, and update subtracts whole frame
// milliseconds from it. With 16 ms frames, the timer is 8 after 312 frames and drops below 1 on
// frame 313.
constexpr int SubmitIntervalMilliseconds = 5000;
// The default of the "ScorePayloadKey" setting (SettingsStore), for a store
// that was never loaded.
const char* const DefaultPayloadKey = "WyrmHollowScores";

// A text setting, or the fallback when it is missing or not a text.
std::string textSetting(const std::string& name, const std::string& fallback)
{
    // SettingsStore reports a missing or mistyped value by throwing, and any exception becomes the
    // fallback. A broken setting therefore never stops a request from being built.
    try {
        return SettingsStore::getSingleton().getValue<std::string>(name);
    } catch (...) {
        return fallback;
    }
}

std::string playerNameSetting()
{
    return textSetting("PlayerName", "Default");
}

// The world clock's milliseconds since the game started; 0 without a world.
std::int64_t worldTimeSinceStart()
{
    WorldManager* world = WorldManager::getSingletonPtr();
    // A null world pointer gives a survival time of 0 instead of a failed submission.
    return world ? static_cast<std::int64_t>(world->getTimeSinceStart()) : 0;
}

} // namespace

HighScoreComponent::HighScoreComponent()
    : GameComponent("HighScore")
{
    // The worker's own HighScoreManager also calls this. The call_once inside makes the second
    // call do nothing.
    HighScoreManager::initialiseHttp();
    // worker_ is the last member, so every field the worker touches is already constructed when it
    // starts.
    worker_ = std::thread(&HighScoreComponent::workerMain, this);
}

HighScoreComponent::~HighScoreComponent()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Both flags are set under the mutex so the worker cannot miss them between checking its
        // wait predicate and sleeping. stopping_ also aborts a transfer through the progress
        // callback.
        running_ = false;
        stopping_ = true;
    }
    // notify_all also cuts short a retry pause in wait_for.
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void HighScoreComponent::onObjectRegister(GameObject* object)
{
    auto record = std::make_unique<HighScoreManager::RankInfo>();
    record->current.rank = -1;
    record->current.name = playerNameSetting();
    HighScoreManager::RankInfo* pointer = record.get();
    // A second registration under the same id replaces and frees the earlier record; the attribute
    // below is then pointed at the new one.
    records_[object->getID()] = std::move(record);
    object->setAttribute(AttrLiveRankUpdated, true, false);
    object->setAttribute(AttrLiveRank, pointer, false);
    object->setAttribute(AttrSaveScore, false, false);
}

void HighScoreComponent::onObjectUnregister(GameObject* object)
{
    auto found = records_.find(object->getID());
    if (found == records_.end())
        return;
    // The attribute goes with the record, so nobody reads a freed record; a
    // value a script stored there instead is left alone.
    if (object->attributeExists(AttrLiveRank)) {
        try {
            // Only a pointer equal to our record is removed. Any std::exception from the typed
            // read leaves the attribute in place.
            if (object->getAttribute<HighScoreManager::RankInfo*>(AttrLiveRank) == found->second.get())
                object->removeAttribute(AttrLiveRank);
        } catch (const std::exception&) {
        }
    }
    records_.erase(found);
}

void HighScoreComponent::setRequest(int kind)
{
    // Switching kind does not cancel a posted job. Its result is later dropped by takeResult,
    // because takeResult compares resultKind_ with the new kind.
    request_ = kind;
    submitTimer_ = SubmitIntervalMilliseconds;
}

void HighScoreComponent::setSurvivalTimeSource(std::function<std::int64_t()> source)
{
    survivalTime_ = std::move(source);
}

void HighScoreComponent::setTimeLimits(long connectMilliseconds, long totalMilliseconds)
{
    connectMilliseconds_ = connectMilliseconds;
    totalMilliseconds_ = totalMilliseconds;
}

void HighScoreComponent::setRetryDelay(std::chrono::milliseconds delay)
{
    // The worker reads retryDelay_ in wait_for, so writes must hold the mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    retryDelay_ = delay;
}

HighScoreComponent::Clock::time_point HighScoreComponent::lastPostTime() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return postTime_;
}

HighScoreComponent::Clock::time_point HighScoreComponent::lastStartTime() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return startTime_;
}

void HighScoreComponent::update(const Ogre::FrameEvent& evt)
{
    switch (request_) {
    case 1: updateLiveRanking(evt); break;
    case 2: updateVersionQuery(); break;
    case 3: updateMessageOfTheDay(); break;
    default: break;
    }
}

void HighScoreComponent::updateLiveRanking(const Ogre::FrameEvent& evt)
{
    // A finished ranking is taken before anything new is posted: a result
    // is never discarded by the next submission.
    if (takeResult(1))
        applyRankings();
    // The countdown only runs while positive. Once it is at or below 0, it stays there until a
    // post resets it, so a busy worker delays a submission instead of losing it.
    if (submitTimer_ > 0)
        submitTimer_ -= static_cast<int>(evt.timeSinceLastFrame * 1000.0f);
    if (submitTimer_ < 1 && !isBusy()) {
        postSubmissions();
        submitTimer_ = SubmitIntervalMilliseconds;
    }
}

void HighScoreComponent::postSubmissions()
{
    // The name is reread on every post, so a PlayerName change affects the next submission. Every
    // registered object is sent with the same points, name and survival time.
    playerName_ = playerNameSetting();
    Job job = newJob(1);
    const int points = ScoreManager::getSingleton().getPoints(playerName_);
    const std::int64_t survivalTime = survivalTime_ ? survivalTime_() : worldTimeSinceStart();
    for (GameObject* object : getRegisteredObjects()) {
        job.pending[object->getID()] = PendingScore{points, playerName_, survivalTime};
        object->setAttribute(AttrSaveScore, false, false);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Clearing here means results from a job whose result was dropped can never be applied later.
    // With no objects registered, nothing is posted and the timer just restarts.
    results_.clear();
    if (!job.pending.empty())
        post(std::move(job));
}

void HighScoreComponent::applyRankings()
{
    std::map<int, HighScoreManager::RankInfo> results;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The swap takes the results and empties results_ in one step. The lock is held only
        // briefly, and the objects are updated without it.
        results.swap(results_);
    }
    for (GameObject* object : getRegisteredObjects()) {
        auto result = results.find(object->getID());
        auto record = records_.find(object->getID());
        // Objects registered after the job was posted have no result and are skipped.
        if (result == results.end() || record == records_.end())
            continue;
        *record->second = std::move(result->second);
        object->setAttribute(AttrLiveRank, record->second.get(), false);
        object->setAttribute(AttrLiveRankUpdated, true, false);
    }
}

void HighScoreComponent::updateVersionQuery()
{
    // versionDone_ is never reset, so a later setRequest(2) posts nothing.
    if (versionDone_)
        return;
    if (takeResult(2)) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            versionReply_ = workerVersionReply_;
        }
        versionDone_ = true;
        // A successful version query moves straight on to the message of the day.
        request_ = 3;
        if (listener_)
            listener_->setServerText(versionReply_);
        return;
    }
    if (isBusy())
        return;
    // The hook runs outside the mutex; only this thread posts, so nothing is
    // posted meanwhile.
    ScriptManager* scripts = ScriptManager::getSingleton();
    // Without a ScriptManager, an empty version text is sent.
    versionText_ = scripts ? scripts->callFunction<std::string>("GetVersionString") : std::string();
    Job job = newJob(2);
    job.versionText = versionText_;
    std::lock_guard<std::mutex> lock(mutex_);
    post(std::move(job));
}

void HighScoreComponent::updateMessageOfTheDay()
{
    if (takeResult(3)) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            messageOfTheDay_ = workerMessageOfTheDay_;
        }
        // Kind 0 ends the chain: update does nothing until setRequest is called again.
        request_ = 0;
        if (listener_)
            listener_->setMessageOfTheDay(messageOfTheDay_);
        return;
    }
    // Once a message is held, a later setRequest(3) posts nothing.
    if (!messageOfTheDay_.empty() || isBusy())
        return;
    Job job = newJob(3);
    std::lock_guard<std::mutex> lock(mutex_);
    post(std::move(job));
}

HighScoreComponent::Job HighScoreComponent::newJob(int kind) const
{
    Job job;
    job.kind = kind;
    // Everything the worker needs is read here, on the main thread. Later setTimeLimits calls
    // therefore only affect jobs built afterwards.
    job.address = getHighScoreServerAddress();
    job.payloadKey = textSetting("ScorePayloadKey", DefaultPayloadKey);
    job.connectMilliseconds = connectMilliseconds_;
    job.totalMilliseconds = totalMilliseconds_;
    return job;
}

void HighScoreComponent::post(Job job)
{
    job_ = std::move(job);
    // The caller holds mutex_. Clearing resultReady_ means a result not yet taken is replaced by
    // the one this job produces.
    resultReady_ = false;
    posted_ = true;
    postTime_ = Clock::now();
    wake_.notify_one();
}

bool HighScoreComponent::takeResult(int kind)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!resultReady_)
        return false;
    // The flag is consumed whatever the kind, so a result of another kind is discarded and the
    // next update may post again.
    resultReady_ = false;
    return resultKind_ == kind;
}

bool HighScoreComponent::isBusy()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // This also reports busy while a result waits to be taken, so no new job can overwrite
    // results_ before the main thread reads them.
    return posted_ || resultReady_;
}

void HighScoreComponent::workerMain()
{
    try {
        // An exception leaving a thread function would call std::terminate; catching everything
        // here keeps the process running.
        serveRequests();
    } catch (...) {
        // The worker ends; the game plays on without a server.
    }
}

void HighScoreComponent::serveRequests()
{
    // The manager lives for the whole thread and aborts its transfers through stopping_.
    HighScoreManager manager(&stopping_);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // The predicate covers spurious wake-ups and a job posted before the wait began.
        wake_.wait(lock, [this] { return posted_ || !running_; });
        if (!running_)
            return;
        Job job;
        try {
            job = job_;
        } catch (...) {
            // If the copy throws, the job is dropped. posted_ is cleared so the main thread may
            // post again.
            posted_ = false;
            continue;
        }
        resultReady_ = false;
        startTime_ = Clock::now();
        std::map<int, HighScoreManager::RankInfo> results;
        // The transfer runs unlocked. posted_ stays true meanwhile, so the main thread cannot
        // replace job_.
        lock.unlock();
        bool succeeded = false;
        std::string reply;
        try {
            manager.setServerAddress(job.address);
            manager.setPayloadKey(job.payloadKey);
            manager.setTimeLimits(job.connectMilliseconds, job.totalMilliseconds);
            switch (job.kind) {
            case 1:
                // A failed submission is a result too (rank -2).
                for (const auto& [id, score] : job.pending) {
                    // A set stopping_ leaves the remaining objects without a result. The running_
                    // check after relocking then ends the thread.
                    if (stopping_)
                        break;
                    results[id] = manager.addScore(score.playerName, score.points, score.survivalTime);
                }
                // A submission job counts as succeeded even when every addScore failed, since each
                // failure is stored as a rank -2 result.
                succeeded = true;
                break;
            case 2: succeeded = manager.versionQuery(job.versionText, reply); break;
            case 3: succeeded = manager.motd(reply); break;
            default: break;
            }
        } catch (...) {
            succeeded = false;
        }
        lock.lock();
        // The destructor may have cleared running_ during the transfer. Returning here publishes
        // nothing.
        if (!running_)
            return;
        if (succeeded) {
            // For kinds 2 and 3, results is empty, so this swap leaves results_ empty.
            results_.swap(results);
            if (job.kind == 2)
                workerVersionReply_.swap(reply);
            else if (job.kind == 3)
                workerMessageOfTheDay_.swap(reply);
            resultKind_ = job.kind;
            resultReady_ = true;
            // posted_ is cleared only after everything is published, so isBusy stays true without
            // a gap.
            posted_ = false;
        } else {
            // Wait before the main thread may post the same request again.
            wake_.wait_for(lock, retryDelay_, [this] { return !running_; });
            if (!running_)
                return;
            posted_ = false;
        }
    }
}

} // namespace Wyrmhollow
