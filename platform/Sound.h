#pragma once
#include <OgreAxisAlignedBox.h>
#include <OgreMovableObject.h>

#include <functional>
#include <memory>
#include <string>

namespace Wyrmhollow {

class OggDecoder;
class SoundManager;

// One named sound of the SoundManager: a whole decoded file shared with the
// other sounds of that file, or a stream decoded while it plays. Attached to
// a scene node, its 3D position follows the node (synced in update); sounds
// not attached play at the listener (music).
//
// A sound is made, updated and destroyed only by the SoundManager; callers
// keep it by name or until they destroy it.
class Sound : public Ogre::MovableObject
{
public:
    using FinishedCallback = std::function<void(Sound*)>;

    ~Sound() override;

    const std::string& getFileName() const { return file_; }
    bool isStream() const { return stream_; }

    // Starts from the beginning unless it is already playing. Does nothing
    // when every source is busy or the file could not be read.
    void play();
    // Stops and rewinds; fires no finished callback.
    void stop();
    void loop(bool on);
    bool isLooping() const { return loop_; }
    // Clamped to 0..1.
    void setVolume(float volume);
    float getVolume() const { return volume_; }
    // The state as of the last update (or the last play/stop since).
    bool isPlaying() const { return playing_; }
    // The length of one play in seconds (0 for a file that could not be read).
    double getLength() const { return length_; }
    // False when the file could not be read: such a sound never plays.
    bool isReadable() const { return readable_; }
    // Called after the manager's update loop when the sound reached its end
    // by itself (never after stop). An empty function removes it.
    void setFinishedCallback(FinishedCallback callback) { finished_ = std::move(callback); }

    // Ogre::MovableObject: a sound has no bounds and nothing to render.
    const Ogre::String& getMovableType() const override;
    const Ogre::AxisAlignedBox& getBoundingBox() const override { return bounds_; }
    Ogre::Real getBoundingRadius() const override { return 0; }
    void _updateRenderQueue(Ogre::RenderQueue*) override {}
    void visitRenderables(Ogre::Renderable::Visitor*, bool) override {}

private:
    friend class SoundManager;

    Sound(SoundManager& manager, const std::string& name, const std::string& file, bool stream,
          bool loop);

    // Advances by dt seconds; true when the sound has just ended by itself.
    bool update(float dt);
    bool updateStream();
    void fillStreamBuffer(unsigned buffer);
    void releaseSource();
    void applySourceSettings();

    SoundManager& manager_;
    std::string file_;
    bool stream_;
    bool loop_;
    float volume_ = 1.0f;
    bool playing_ = false;
    bool running_ = false;
    double length_ = 0;
    double position_ = 0; // seconds into the current play (silent mode)
    bool readable_ = false;
    unsigned source_ = 0;       // 0: none
    unsigned sharedBuffer_ = 0; // whole-file buffer, owned by the manager's cache
    unsigned streamBuffers_[4] = {0, 0, 0, 0};
    bool decoderAtEnd_ = false;
    std::unique_ptr<OggDecoder> decoder_;
    FinishedCallback finished_;
    Ogre::AxisAlignedBox bounds_;
};

} // namespace Wyrmhollow
