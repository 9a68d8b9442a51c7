#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace Ogre {
class SceneManager;
}

namespace Wyrmhollow {

class Sound;
class SoundListener;

// The process's sounds, played through OpenAL, read from the resource group
// "KestrunSound". Nothing happens on other threads: update (called once a
// frame) refills the streams, syncs 3D positions, latches the playing states
// and then fires the finished callbacks.
//
// Without a sound device the manager runs silent: sounds keep their lengths,
// play states, volumes and callbacks, with time advanced by update alone.
// Tests may instead use OpenAL's loopback device, where update renders
// exactly dt seconds of sound, so OpenAL's state is deterministic too.
class SoundManager
{
public:
    enum class Mode { Uninitialised, Device, Loopback, Silent };

    // The one manager, created on first use (not initialised).
    static SoundManager& getSingleton();
    static SoundManager* getSingletonPtr();
    // Destroys every sound and closes the device. Runs by itself when the
    // program ends after a device was opened.
    static void destroySingleton();

    // Opens the device ("" for the default one). When the default device
    // cannot be opened the manager turns silent, says so once in Ogre's log
    // and returns true; false when a named device cannot be opened.
    // Later calls return true and change nothing.
    bool init(const std::string& device = "");
    // Deterministic OpenAL on the loopback device at the given rate, or
    // silent when loopback is not available (returns false then).
    bool initLoopback(int frequency = 22050);
    // Silent mode without trying any device.
    void initSilent();
    Mode getMode() const { return mode_; }
    bool isInitialised() const { return mode_ != Mode::Uninitialised; }

    // A sound named `name` for the file of the sound group. A whole file is
    // decoded once and shared by every non-stream sound of that file; a
    // stream decodes as it plays. A file that cannot be read gives a sound
    // that never plays, and a log line naming it. An existing name returns
    // the existing sound. Never null.
    Sound* createSound(Ogre::SceneManager* sceneManager, const std::string& name,
                       const std::string& file, bool stream = false, bool loop = false,
                       bool preBuffer = false);
    bool hasSound(const std::string& name) const;
    // The sound, or null.
    Sound* getSound(const std::string& name) const;
    // By name; unknown names do nothing.
    void playSound(const std::string& name);
    void stopSound(const std::string& name);
    void destroySound(const std::string& name);
    void destroySound(Sound* sound);
    void destroyAllSounds();
    // Stops the sound and gives its source back; the sound stays usable.
    void releaseSoundSource(Sound* sound);
    SoundListener* getListener() { return listener_.get(); }

    void update(float dt);

    // Sources playing now, and the most that may play at once.
    int getSourcesInUse() const { return int(sourcesInUse_); }
    static constexpr int MaxSources = 32;
    size_t getSoundCount() const { return sounds_.size(); }
    // Loopback mode: the interleaved stereo samples (left, right) of the last
    // slice update mixed (up to a tenth of a second).
    const std::vector<short>& getLoopbackMix() const { return loopbackScratch_; }
    // The longest time (ms) one update spent refilling streams so far.
    double getLongestStreamRefill() const { return longestRefillMs_; }

    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

private:
    friend class Sound;

    SoundManager();

    struct CachedFile
    {
        bool readable = false;
        double seconds = 0;
        unsigned buffer = 0; // OpenAL buffer with the whole file (0 when silent)
    };

    // Makes a context on the device current; closes the device when that fails.
    bool openContext(ALCdevice_struct* device, const int* attributes);
    bool audible() const { return mode_ == Mode::Device || mode_ == Mode::Loopback; }
    const CachedFile& cachedFile(const std::string& file);
    void openStream(Sound& sound);
    // A free source (an id; positive even when silent) or 0 when all are busy.
    unsigned takeSource();
    void giveSource(unsigned source);
    void shutdown();
    void logLine(const std::string& line) const;

    Mode mode_ = Mode::Uninitialised;
    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    int loopbackFrequency_ = 0;
    std::vector<short> loopbackScratch_;
    std::unique_ptr<SoundListener> listener_;
    std::map<std::string, Sound*> sounds_;
    std::map<std::string, CachedFile> files_;
    std::vector<unsigned> freeSources_;
    unsigned createdSources_ = 0;
    unsigned sourcesInUse_ = 0;
    unsigned nextSilentSource_ = 1;
    double longestRefillMs_ = 0;
};

} // namespace Wyrmhollow
