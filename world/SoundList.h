#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace Ogre {
struct FrameEvent;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace Wyrmhollow {

class GameObject;
class Sound;
class SoundManager;

// The 3D sounds of one game object. Scripts add instant sounds (started at
// the next update, overlapping freely) and queued sounds (one at a time per
// named queue, queues side by side); additions and removals take effect in
// update, which the audio component runs every frame after the sound
// manager's own update. Each started sound hangs on a child node of the
// owner's mesh node (AttrEntitySceneNode) when it has one, else of its scene
// node, as it is at that moment (looked up, never kept). The list of object 0
// moves the listener to that node every frame.
class SoundList
{
public:
    struct SoundEntry
    {
        std::string queue; // empty: an instant sound
        std::string name;
        std::string uniqueName; // name + process-wide counter; the sound's name
        std::string file;
        bool loop = false;
        int playsLeft = 1; // further starts, each start lowers it by one
        int extra = 0;     // kept, never read
        bool created = false;
        bool started = false; // in the started sounds
        std::string childNode; // the child node the sound hangs on, "" when none
        unsigned long startedInUpdate = 0; // the update that last started it
    };

    explicit SoundList(GameObject* owner);
    virtual ~SoundList();

    SoundList(const SoundList&) = delete;
    SoundList& operator=(const SoundList&) = delete;

    void addInstantSound(std::string name, std::string file);
    void addInstantSound(std::string name, std::string file, bool loop);
    void addSoundToDefaultQueue(std::string name, std::string file);
    void addSoundToDefaultQueue(std::string name, std::string file, bool loop);
    // loopSwitch != 0 makes it loop; plays: how many times it plays.
    void addSoundToDefaultQueue(std::string name, std::string file, int loopSwitch, int plays);
    void addSoundToQueue(std::string queue, std::string name, std::string file);
    void addSoundToQueue(std::string queue, std::string name, std::string file, bool loop);
    // plays: how many times it plays; extra is kept only.
    void addSoundToQueue(std::string queue, std::string name, std::string file, int plays,
                         int extra);
    // Lets the sounds of that name end after their current play.
    void removeSound(std::string name);
    // letFinish false: cut off at the next update. letFinish true: looping
    // switched off so they end by themselves; fromQueues also drops the
    // waiting entries of that name from every queue.
    void removeSound(std::string name, bool letFinish, bool fromQueues);
    // The queue ends after its current sound.
    void removeQueue(std::string queue);
    void removeAll();
    void removeAll(bool letFinish);

    void addSound(const std::string& queue, const std::string& name, const std::string& file,
                  bool loop, int plays, int extra);
    void update(const Ogre::FrameEvent& evt);

    // For tests and tools: the waiting and started entries.
    const std::multimap<std::string, SoundEntry*>& getStartedSounds() const { return started_; }
    // The entries of a queue, first the one that plays (empty when none).
    std::vector<const SoundEntry*> getQueue(const std::string& queue) const;

private:
    void startSound(SoundEntry* entry);
    // Destroys the entry's sound and child node, takes it out of the started
    // sounds and its queue (noting the queue's next entry), deletes it.
    void discard(SoundEntry* entry, std::vector<SoundEntry*>& noted);
    void stopLooping(SoundEntry* entry);
    Ogre::SceneNode* ownerNode() const;
    void destroyChildNode(SoundEntry* entry);

    std::map<std::string, std::vector<SoundEntry*>*> queues_;
    std::deque<SoundEntry*> instant_;
    std::deque<std::string> removals_;
    std::multimap<std::string, SoundEntry*> started_;
    SoundManager& soundManager_;
    bool dirty_ = false;
    int ownerId_;
    unsigned long updates_ = 1;
};

} // namespace Wyrmhollow
