/*
 * Keeps the music sounds by file name and the script-made groups by name, and drives one track at
 * a time through a fade state machine. changeMusicGroup picks the next sound and sets
 * ChangeRequested; update then goes to FadingOut, or straight to StartNext when nothing plays,
 * then to FadingIn at volume 0, then to Playing. soundFinished either ends a fade-out early or
 * starts the group's following track.
 */
#include "world/PlaylistManager.h"

#include "core/Log.h"
#include "core/SettingsStore.h"
#include "platform/Sound.h"
#include "platform/SoundManager.h"
#include "scripting/ScriptManager.h"
#include "world/MusicGroup.h"

#include <OgreResourceGroupManager.h>

#include <algorithm>

namespace Wyrmhollow {

namespace {

// The fade machine's states.
enum : int
{
    Silent = 0,
    Playing = 1,
    FadingOut = 2,
    FadingIn = 3,
    ChangeRequested = 4,
    StartNext = 5
};

const char* const SoundGroup = "KestrunSound";

} // namespace

PlaylistManager::PlaylistManager() : soundManager_(SoundManager::getSingleton()) {}

PlaylistManager::~PlaylistManager()
{
    // Sounds belong to the sound manager, so they are destroyed through it; groups are owned here
    // and deleted.
    for (auto& sound : musicSounds_)
        soundManager_.destroySound(sound.first);
    for (auto& group : groups_)
        delete group.second;
}

void PlaylistManager::createMusicSounds()
{
    auto& resources = Ogre::ResourceGroupManager::getSingleton();
    if (!resources.resourceGroupExists(SoundGroup))
        return;
    Ogre::StringVectorPtr files = resources.findResourceNames(SoundGroup, "music_*.ogg", false);
    for (const std::string& file : *files) {
        // Files that already have a sound are skipped, so repeated calls make no second sound.
        if (!musicSounds_.count(file))
            musicSounds_[file] = soundManager_.createSound(nullptr, file, file, true, false, false);
    }
}

void PlaylistManager::buildPlaylist()
{
    if (currentSound_)
        soundManager_.stopSound(currentSound_->getName());
    if (built_)
        return;
    createMusicSounds();
    // built_ is set before the script hook runs, so a hook that calls buildPlaylist again only
    // stops the music.
    built_ = true;
    ScriptManager::getSingleton()->callFunction("Init_CreatePlaylist");
}

void PlaylistManager::addGroup(MusicGroup* group)
{
    if (!group)
        return;
    MusicGroup*& slot = groups_[group->getName()];
    // A current group being replaced is first pointed at the new one, so group_ does not keep the
    // deleted pointer; adding the same pointer again deletes nothing.
    if (slot && slot != group) {
        if (group_ == slot)
            group_ = group;
        delete slot;
    }
    slot = group;
}

bool PlaylistManager::changeMusicGroup(const std::string& name, int fadeOut, int fadeIn,
                                       PlayType type)
{
    auto found = groups_.find(name);
    if (found == groups_.end())
        return false;
    playType_ = type;
    group_ = found->second;
    // The next track is chosen and watched now; the fade itself starts at the next update.
    nextSound_ = chooseNextSound();
    listenForEnd(nextSound_);
    // At least 1 ms keeps the fade divisions in update off zero: a fade of 0 becomes 1 and ends on
    // the first update.
    fadeOutTime_ = std::max(fadeOut, 1);
    fadeInTime_ = std::max(fadeIn, 1);
    state_ = ChangeRequested;
    return true;
}

bool PlaylistManager::play(bool)
{
    return false;
}

Sound* PlaylistManager::getSound(const std::string& track) const
{
    // Looked up again: the audio component's destruction destroys every sound.
    auto found = musicSounds_.find(track);
    // A pointer the sound manager no longer holds under that name counts as gone.
    if (found == musicSounds_.end() || soundManager_.getSound(track) != found->second)
        return nullptr;
    return found->second;
}

Sound* PlaylistManager::chooseNextSound()
{
    if (!group_)
        return nullptr;
    std::string track;
    if (playType_ == PLAYTYPE_LOOP_SINGLE)
        track = group_->getFirst();
    else if (playType_ == PLAYTYPE_LOOP_GROUP)
        track = group_->getNext();
    else if (playType_ == PLAYTYPE_SHUFFLE)
        track = group_->getDifferentRandom();
    log("Playing: " + track);
    return getSound(track);
}

void PlaylistManager::listenForEnd(Sound* sound)
{
    if (sound)
        sound->setFinishedCallback([this](Sound* finished) { soundFinished(finished); });
}

void PlaylistManager::soundFinished(Sound* sound)
{
    // Only the end of the current track matters. While it fades out the fade
    // is over; while it plays or fades in, the next track takes its place
    // (the fade-in carries on with it), so an end never silences the music.
    if (!sound || sound != currentSound_)
        return;
    if (state_ == FadingOut) {
        // The ended track needs no stop; the next sound, chosen already, starts at the next
        // update.
        currentSound_ = nextSound_;
        state_ = StartNext;
        return;
    }
    if (state_ != Playing && state_ != FadingIn)
        return;
    sound->stop();
    Sound* next = chooseNextSound();
    if (!next)
        return;
    listenForEnd(next);
    next->play();
    currentSound_ = next;
}

float PlaylistManager::musicVolume() const
{
    int setting = SettingsStore::getSingleton().getValue<int>("MusicVolume");
    // The setting is a percentage: 50 gives 0.5, and 150 is held at 1.
    return std::clamp(float(setting) / 100.0f, 0.0f, 1.0f);
}

void PlaylistManager::update(int milliseconds)
{
    switch (state_) {
    case Playing:
        // Reapplied every frame, so a changed setting takes effect while a track plays.
        if (currentSound_)
            currentSound_->setVolume(musicVolume());
        break;
    case FadingOut:
        remaining_ -= milliseconds;
        if (remaining_ <= 0) {
            if (currentSound_)
                soundManager_.stopSound(currentSound_->getName());
            currentSound_ = nextSound_;
            state_ = StartNext;
        } else if (currentSound_) {
            // Linear fall: with a 1000 ms fade, 250 ms left and volume 0.8 this sets 0.2.
            currentSound_->setVolume(musicVolume() * float(remaining_) / float(fadeOutTime_));
        }
        break;
    case FadingIn:
        remaining_ -= milliseconds;
        if (remaining_ <= 0) {
            if (currentSound_)
                currentSound_->setVolume(musicVolume());
            state_ = Playing;
        } else if (currentSound_) {
            // Linear rise: 250 of 1000 ms left at volume 0.8 gives 0.6.
            currentSound_->setVolume(musicVolume() *
                                     (1.0f - float(remaining_) / float(fadeInTime_)));
        }
        break;
    case ChangeRequested:
        if (currentSound_) {
            remaining_ = fadeOutTime_;
            state_ = FadingOut;
        } else {
            currentSound_ = nextSound_;
            state_ = StartNext;
        }
        break;
    case StartNext:
        if (currentSound_) {
            remaining_ = fadeInTime_;
            state_ = FadingIn;
            // Volume goes to 0 before playback so the track does not start loud; with no next
            // sound the state ends in Silent.
            currentSound_->setVolume(0.0f);
            soundManager_.playSound(currentSound_->getName());
        } else {
            state_ = Silent;
        }
        break;
    default:
        break;
    }
}

} // namespace Wyrmhollow
