/*
 * Plays a sound file as an Ogre movable object through an OpenAL source borrowed from the
 * SoundManager only while the sound runs. Non-streamed sounds play a shared buffer. Streamed
 * sounds decode into four buffers that update refills as they are used. When the manager is not
 * audible, no OpenAL call is made, and update instead counts elapsed time against length_ to find
 * the end.
 */
#include "platform/Sound.h"

#include "platform/OggDecoder.h"
#include "platform/SoundManager.h"

#include <OgreNode.h>

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Wyrmhollow {

namespace {

// The type name getMovableType reports to Ogre.
const Ogre::String MovableType = "WyrmhollowSound";
// A quarter of a second per stream buffer: four of them keep a second queued.
constexpr int StreamBufferDivisor = 4;

} // namespace

Sound::Sound(SoundManager& manager, const std::string& name, const std::string& file, bool stream,
             bool loop)
    : Ogre::MovableObject(name), manager_(manager), file_(file), stream_(stream), loop_(loop)
{
}

Sound::~Sound()
{
    releaseSource();
    // A nonzero first id means the four stream buffers were generated. The source is released
    // first so that no buffer is left queued on it.
    if (streamBuffers_[0] != 0)
        alDeleteBuffers(4, streamBuffers_);
}

const Ogre::String& Sound::getMovableType() const
{
    return MovableType;
}

void Sound::play()
{
    // A running sound is not restarted; call stop first.
    if (running_ || !readable_)
        return;
    unsigned source = manager_.takeSource();
    if (source == 0)
        return; // every source is busy: this play is dropped
    source_ = source;
    position_ = 0;
    running_ = true;
    playing_ = true;
    // While silent, the source is still held and update keeps time, but nothing is sent to OpenAL.
    if (!manager_.audible())
        return;
    applySourceSettings();
    if (stream_) {
        // Each play starts the stream from its first frame, with all four buffers queued before
        // playback begins.
        decoder_->rewind();
        decoderAtEnd_ = false;
        for (unsigned buffer : streamBuffers_)
            fillStreamBuffer(buffer);
    } else {
        alSourcei(source_, AL_BUFFER, ALint(sharedBuffer_));
    }
    alSourcePlay(source_);
}

void Sound::stop()
{
    releaseSource();
    running_ = false;
    playing_ = false;
    position_ = 0;
}

void Sound::loop(bool on)
{
    loop_ = on;
    // Streams loop by rewinding the decoder, so AL_LOOPING stays off for them. Without a source,
    // the flag takes effect at the next play.
    if (source_ != 0 && manager_.audible() && !stream_)
        alSourcei(source_, AL_LOOPING, on ? AL_TRUE : AL_FALSE);
}

void Sound::setVolume(float volume)
{
    // For example, 1.5 becomes 1 and -0.2 becomes 0.
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (source_ != 0 && manager_.audible())
        alSourcef(source_, AL_GAIN, volume_);
}

void Sound::applySourceSettings()
{
    alSourcef(source_, AL_GAIN, volume_);
    alSourcei(source_, AL_LOOPING, (loop_ && !stream_) ? AL_TRUE : AL_FALSE);
    // A sound on a node plays at the node's world position. One without a node plays at the
    // listener, relative and at the origin.
    if (Ogre::Node* node = getParentNode()) {
        const Ogre::Vector3& position = node->_getDerivedPosition();
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(source_, AL_POSITION, position.x, position.y, position.z);
    } else {
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source_, AL_POSITION, 0, 0, 0);
    }
}

void Sound::fillStreamBuffer(unsigned buffer)
{
    if (decoderAtEnd_)
        return;
    // For example, stereo at 44100 Hz gives 11025 frames times 4 bytes, or 44100 bytes per buffer.
    size_t bytes = size_t(decoder_->rate() / StreamBufferDivisor) * size_t(decoder_->frameBytes());
    std::vector<char> data(bytes);
    size_t got = decoder_->read(data.data(), bytes);
    // When looping, the decoder is rewound and read again at once, so the loop does not leave a
    // buffer empty.
    if (got == 0 && loop_) {
        decoder_->rewind();
        got = decoder_->read(data.data(), bytes);
    }
    // The buffer is not queued, so the queue drains and updateStream then reports the end.
    if (got == 0) {
        decoderAtEnd_ = true;
        return;
    }
    ALenum format = decoder_->channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    alBufferData(buffer, format, data.data(), ALsizei(got), decoder_->rate());
    ALuint id = buffer;
    alSourceQueueBuffers(source_, 1, &id);
}

bool Sound::updateStream()
{
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    // Each finished buffer is unqueued, refilled and queued again at the back.
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        fillStreamBuffer(buffer);
    }
    ALint queued = 0;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // A source that is playing or paused has not ended.
    if (state == AL_PLAYING || state == AL_PAUSED)
        return false;
    if (queued > 0) { // ran dry before the refill: carry on
        alSourcePlay(source_);
        return false;
    }
    // Stopped with nothing queued means the stream has ended.
    return true;
}

bool Sound::update(float dt)
{
    // True is returned only from the update in which the sound ends.
    if (!running_) {
        playing_ = false;
        return false;
    }
    bool ended = false;
    if (manager_.audible()) {
        if (Ogre::Node* node = getParentNode()) {
            const Ogre::Vector3& position = node->_getDerivedPosition();
            alSource3f(source_, AL_POSITION, position.x, position.y, position.z);
        }
        if (stream_) {
            ended = updateStream();
        } else {
            ALint state = AL_STOPPED;
            alGetSourcei(source_, AL_SOURCE_STATE, &state);
            ended = state != AL_PLAYING && state != AL_PAUSED;
        }
    } else {
        // Silent timing: for example, with length 2.0 and looping, position 2.3 wraps to 0.3. A
        // zero length ends at once even when looping.
        position_ += dt;
        if (position_ >= length_) {
            if (loop_ && length_ > 0)
                position_ = std::fmod(position_, length_);
            else
                ended = true;
        }
    }
    if (ended) {
        releaseSource();
        running_ = false;
        position_ = 0;
    }
    // playing_ mirrors running_ after every update.
    playing_ = running_;
    return ended;
}

void Sound::releaseSource()
{
    if (source_ == 0)
        return;
    // OpenAL is touched only while audible; the source id goes back to the manager either way.
    if (manager_.audible()) {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
    }
    manager_.giveSource(source_);
    source_ = 0;
}

} // namespace Wyrmhollow
