/*
 * Runs the process's single sound manager over one of three backends chosen at init: an OpenAL
 * device, OpenAL's loopback device, or silence. Non-stream sounds share one decoded buffer per
 * file from the files_ cache, while each stream sound gets its own decoder and four buffers when
 * audible; both get their length and readability here. Sources come from a pool capped at
 * MaxSources that takeSource and giveSource keep through freeSources_. Each update first renders
 * loopback audio in slices, then advances every sound, and only afterwards runs finished
 * callbacks, so callbacks never change sounds_ while it is being walked. shutdown destroys sounds
 * before deleting sources, buffers, context and device.
 */
#include "platform/SoundManager.h"

#include "platform/OggDecoder.h"
#include "platform/Sound.h"
#include "platform/SoundListener.h"

#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>

namespace Wyrmhollow {

namespace {

const char* const SoundGroup = "KestrunSound";
// Set by getSingleton on first use and cleared by destroySingleton.
SoundManager* instance = nullptr;

// However the program ends (leaving main or calling exit), an open device
// and its context are closed, with every sound, source and buffer on them,
// before OpenAL itself is unloaded.
void closeAtExit()
{
    SoundManager::destroySingleton();
}

// cachedFile and openStream catch and log any exception raised while opening or decoding the file.
Ogre::DataStreamPtr openSoundFile(const std::string& file)
{
    return Ogre::ResourceGroupManager::getSingleton().openResource(file, SoundGroup, nullptr,
                                                                    true);
}

} // namespace

SoundManager& SoundManager::getSingleton()
{
    // Created lazily and left uninitialised; init, initLoopback, initSilent or createSound choose
    // the mode later.
    if (!instance)
        instance = new SoundManager();
    return *instance;
}

SoundManager* SoundManager::getSingletonPtr()
{
    return instance;
}

void SoundManager::destroySingleton()
{
    // Deleting runs shutdown through the destructor; with no instance left, another call does
    // nothing because deleting null is a no-op.
    delete instance;
    instance = nullptr;
}

SoundManager::SoundManager() = default;

SoundManager::~SoundManager()
{
    shutdown();
}

void SoundManager::logLine(const std::string& line) const
{
    // Logs nothing while Ogre's log manager does not exist.
    if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
        logs->logMessage(line);
}

bool SoundManager::init(const std::string& device)
{
    // Any mode, silent included, makes later calls return true without change.
    if (isInitialised())
        return true;
    // An empty name asks OpenAL for its default device by passing null.
    if (openContext(alcOpenDevice(device.empty() ? nullptr : device.c_str()), nullptr)) {
        mode_ = Mode::Device;
        return true;
    }
    // A named device that fails leaves the manager uninitialised, so the caller can try again, for
    // example with the default device.
    if (!device.empty())
        return false;
    logLine("Sound: no audio device could be opened; the game plays silently.");
    initSilent();
    return true;
}

bool SoundManager::initLoopback(int frequency)
{
    // When already initialised in another mode this reports false and changes nothing.
    if (isInitialised())
        return mode_ == Mode::Loopback;
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    // Asks for 16-bit interleaved stereo at the requested rate; the trailing zero ends the
    // attribute list.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,     ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,            frequency,
                                 0};
    // The extension check runs first; openContext also copes with a null device returned by
    // openLoopback.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") && openLoopback &&
        openContext(openLoopback(nullptr), attributes)) {
        mode_ = Mode::Loopback;
        loopbackFrequency_ = frequency;
        return true;
    }
    logLine("Sound: the loopback device could not be opened; the game plays silently.");
    initSilent();
    // Unlike init, a failure here returns false even though the manager is now usable in silent
    // mode.
    return false;
}

bool SoundManager::openContext(ALCdevice* device, const int* attributes)
{
    if (!device)
        return false;
    ALCcontext* context = alcCreateContext(device, attributes);
    // On failure the device is closed here, so callers are never left holding a half-open device.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    device_ = device;
    context_ = context;
    // The audible listener forwards its positions to OpenAL.
    listener_ = std::make_unique<SoundListener>(true);
    // The static local registers closeAtExit once per process, and only after a context opened, so
    // silent runs never register it.
    static const int closedAtExit = std::atexit(closeAtExit);
    (void)closedAtExit;
    return true;
}

void SoundManager::initSilent()
{
    if (isInitialised())
        return;
    mode_ = Mode::Silent;
    // A silent listener only stores its position.
    listener_ = std::make_unique<SoundListener>(false);
}

void SoundManager::shutdown()
{
    // Sounds are destroyed first, while the context is still current, before the pooled sources
    // and cached buffers are deleted.
    destroyAllSounds();
    // In silent mode the pooled ids are plain counters, not OpenAL names, so nothing is deleted.
    if (audible()) {
        for (unsigned source : freeSources_) {
            ALuint id = source;
            alDeleteSources(1, &id);
        }
        for (auto& entry : files_) {
            if (entry.second.buffer != 0) {
                ALuint id = entry.second.buffer;
                alDeleteBuffers(1, &id);
            }
        }
        // The context stops being current before it is destroyed, and the device is closed last.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }
    freeSources_.clear();
    files_.clear();
    context_ = nullptr;
    device_ = nullptr;
    listener_.reset();
    // Back to uninitialised, so a later init can open a device again.
    mode_ = Mode::Uninitialised;
}

const SoundManager::CachedFile& SoundManager::cachedFile(const std::string& file)
{
    // A failed read is cached too, with readable false, so a bad file is logged once and never
    // decoded again.
    auto found = files_.find(file);
    if (found != files_.end())
        return found->second;
    CachedFile cached;
    try {
        OggDecoder decoder(openSoundFile(file), file);
        cached.seconds = decoder.seconds();
        // Only an audible manager decodes the whole file; silent mode keeps just the length.
        if (audible()) {
            std::vector<char> data = decoder.readAll();
            ALuint buffer = 0;
            alGenBuffers(1, &buffer);
            // Mono becomes a 16-bit mono buffer; any other channel count is treated as stereo.
            alBufferData(buffer, decoder.channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                         data.data(), ALsizei(data.size()), decoder.rate());
            cached.buffer = buffer;
        }
        cached.readable = true;
    } catch (const Ogre::Exception& error) {
        logLine("Sound: cannot read sound file '" + file + "': " + error.getDescription());
    } catch (const std::exception& error) {
        logLine("Sound: cannot read sound file '" + file + "': " + error.what());
    }
    // The reference points into the map and stays valid until files_ is cleared in shutdown.
    return files_.emplace(file, cached).first->second;
}

void SoundManager::openStream(Sound& sound)
{
    try {
        auto decoder = std::make_unique<OggDecoder>(openSoundFile(sound.file_), sound.file_);
        sound.length_ = decoder->seconds();
        sound.readable_ = true;
        // A silent stream keeps only its length and readability; its decoder is dropped at the end
        // of this block.
        if (audible()) {
            // Four buffers per stream, matching the size of streamBuffers_.
            alGenBuffers(4, sound.streamBuffers_);
            sound.decoder_ = std::move(decoder);
        }
    } catch (const Ogre::Exception& error) {
        logLine("Sound: cannot read sound file '" + sound.file_ + "': " + error.getDescription());
    } catch (const std::exception& error) {
        logLine("Sound: cannot read sound file '" + sound.file_ + "': " + error.what());
    }
}

Sound* SoundManager::createSound(Ogre::SceneManager* sceneManager, const std::string& name,
                                 const std::string& file, bool stream, bool loop, bool)
{
    // Creating a sound before any init falls back to silent mode.
    if (!isInitialised())
        initSilent();
    // An existing name wins even when file, stream or loop differ.
    if (Sound* existing = getSound(name))
        return existing;
    Sound* sound = new Sound(*this, name, file, stream, loop);
    if (sceneManager)
        sound->_notifyManager(sceneManager);
    if (stream) {
        openStream(*sound);
    } else {
        const CachedFile& cached = cachedFile(file);
        sound->readable_ = cached.readable;
        sound->length_ = cached.seconds;
        // Every sound of this file gets the same buffer id; the cache owns it, not the sound.
        sound->sharedBuffer_ = cached.buffer;
    }
    sounds_[name] = sound;
    return sound;
}

bool SoundManager::hasSound(const std::string& name) const
{
    return sounds_.count(name) != 0;
}

Sound* SoundManager::getSound(const std::string& name) const
{
    auto found = sounds_.find(name);
    return found == sounds_.end() ? nullptr : found->second;
}

void SoundManager::playSound(const std::string& name)
{
    if (Sound* sound = getSound(name))
        sound->play();
}

void SoundManager::stopSound(const std::string& name)
{
    if (Sound* sound = getSound(name))
        sound->stop();
}

void SoundManager::destroySound(const std::string& name)
{
    auto found = sounds_.find(name);
    if (found == sounds_.end())
        return;
    Sound* sound = found->second;
    // The map entry goes before delete, so nothing running during destruction finds the sound by
    // name.
    sounds_.erase(found);
    delete sound; // detaches itself from its node
}

void SoundManager::destroySound(Sound* sound)
{
    // Only the sound registered under its name is destroyed; a different Sound carrying the same
    // name is left alone.
    if (sound && getSound(sound->getName()) == sound)
        destroySound(sound->getName());
}

void SoundManager::destroyAllSounds()
{
    // Always takes the first entry, since each destroySound erases it.
    while (!sounds_.empty())
        destroySound(sounds_.begin()->first);
}

void SoundManager::releaseSoundSource(Sound* sound)
{
    if (sound)
        sound->stop();
}

unsigned SoundManager::takeSource()
{
    // With MaxSources in use this returns 0, which callers treat as no source.
    if (sourcesInUse_ >= unsigned(MaxSources))
        return 0;
    unsigned source = 0;
    // Freed sources are reused before new ones are made.
    if (!freeSources_.empty()) {
        source = freeSources_.back();
        freeSources_.pop_back();
    } else if (audible()) {
        // Clears any earlier OpenAL error so the check below reflects alGenSources alone.
        alGetError();
        ALuint id = 0;
        alGenSources(1, &id);
        if (alGetError() != AL_NO_ERROR || id == 0)
            return 0;
        source = id;
    } else {
        // Silent ids count up from 1 and are never 0: the first two takes return 1 and 2, and
        // after giveSource(1) the next take returns 1 from the pool.
        source = nextSilentSource_++;
    }
    ++sourcesInUse_;
    return source;
}

void SoundManager::giveSource(unsigned source)
{
    // The id is pooled rather than deleted; shutdown deletes pooled OpenAL sources.
    freeSources_.push_back(source);
    --sourcesInUse_;
}

void SoundManager::update(float dt)
{
    if (!isInitialised())
        return;
    // Negative steps count as zero.
    dt = std::max(dt, 0.0f);
    if (mode_ == Mode::Loopback) {
        // Mix exactly dt seconds, in slices short enough for the streams'
        // queued second of sound to be refilled between them.
        auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
            alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
        // Rounded to whole frames: dt 0.25 at 22050 Hz gives 5513 frames, rendered as slices of
        // 2205, 2205 and 1103.
        int frames = int(std::lround(double(dt) * loopbackFrequency_));
        // A tenth of a second per slice, and at least one frame so the loop ends even at tiny
        // rates.
        const int slice = std::max(1, loopbackFrequency_ / 10);
        while (frames > 0) {
            int now = std::min(frames, slice);
            // Two shorts per frame for interleaved stereo; the buffer ends up holding only the
            // last slice.
            loopbackScratch_.resize(size_t(now) * 2);
            renderSamples(device_, loopbackScratch_.data(), now);
            frames -= now;
            for (auto& entry : sounds_)
                if (entry.second->stream_ && entry.second->running_)
                    entry.second->updateStream();
        }
    }
    // Names rather than pointers are kept, since callbacks below may destroy sounds.
    std::vector<std::string> ended;
    double refillMs = 0;
    for (auto& entry : sounds_) {
        Sound* sound = entry.second;
        auto start = std::chrono::steady_clock::now();
        if (sound->update(dt))
            ended.push_back(entry.first);
        // Only stream sounds' update time counts, summed over all streams in this update.
        if (sound->stream_)
            refillMs += std::chrono::duration<double, std::milli>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    }
    longestRefillMs_ = std::max(longestRefillMs_, refillMs);
    // Callbacks may play, stop or destroy sounds: each is looked up again.
    for (const std::string& name : ended) {
        Sound* sound = getSound(name);
        if (sound && sound->finished_) {
            // A copy is called, so the callback may replace its own slot or destroy the sound
            // without destroying the function that is running.
            Sound::FinishedCallback callback = sound->finished_;
            callback(sound);
        }
    }
}

} // namespace Wyrmhollow
