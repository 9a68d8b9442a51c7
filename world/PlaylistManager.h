#pragma once
#include "components/PlayTypes.h"
#include "core/Singleton.h"

#include <map>
#include <string>

namespace Wyrmhollow {

class MusicGroup;
class Sound;
class SoundManager;

// The background music: every "music_*.ogg" of the sound group becomes a
// streamed sound; scripts define groups of tracks and switch between them
// with fades, and a track that ends is followed by the next one of the
// group by its play type. The audio component calls update every frame.
// Destroyed and made anew at every game (re)start; destroying it destroys
// its music sounds.
class PlaylistManager : public Singleton<PlaylistManager>
{
public:
    // Stops what plays; the first time also makes the music sounds and then
    // calls the script hook "Init_CreatePlaylist" (which creates the script
    // host when it does not exist yet).
    void buildPlaylist();
    // Makes a streamed sound for every "music_*.ogg" of the sound group that
    // has none yet (the part of buildPlaylist that needs no scripts).
    void createMusicSounds();

    // Takes ownership; a group of the same name is replaced (and deleted).
    void addGroup(MusicGroup* group);
    // Fades the current track out over fadeOut ms and the group's next track
    // in over fadeIn ms (each at least 1). False for an unknown group.
    bool changeMusicGroup(const std::string& name, int fadeOut, int fadeIn, PlayType type);
    // For scripts: does nothing.
    bool play(bool);
    // Advances the fades by the milliseconds and applies "MusicVolume".
    void update(int milliseconds);

    Sound* chooseNextSound();
    void soundFinished(Sound* sound);
    // The music sound of that file name, or null.
    Sound* getSound(const std::string& track) const;

    // For tests and tools.
    int getState() const { return state_; }
    Sound* getCurrentSound() const { return currentSound_; }

private:
    friend class Singleton<PlaylistManager>;
    PlaylistManager();
    ~PlaylistManager();

    void listenForEnd(Sound* sound);
    float musicVolume() const;

    std::map<std::string, MusicGroup*> groups_;
    SoundManager& soundManager_;
    std::map<std::string, Sound*> musicSounds_;
    MusicGroup* group_ = nullptr;
    int playType_ = PLAYTYPE_LOOP_SINGLE;
    Sound* currentSound_ = nullptr;
    int fadeOutTime_ = 1;
    int fadeInTime_ = 1;
    int remaining_ = 0;
    int state_ = 0;
    bool built_ = false;
    Sound* nextSound_ = nullptr;
};

} // namespace Wyrmhollow
