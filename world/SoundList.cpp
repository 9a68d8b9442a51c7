/*
 * Keeps the sounds of one game object as heap-allocated entries in four containers: named queues
 * (each a heap vector whose front is the one playing), the instant list, the removal list of
 * names, and the multimap of started entries keyed by name. The add and remove calls only change
 * these containers and set the dirty flag. Update, run once per frame, replays or discards started
 * entries by their plays left; when dirty, it also starts queue fronts, drains the instant list
 * and carries out removals. A started queue front sits in its queue and in the started map at
 * once, so discard and the destructor remove and delete it only once. Sounds are made and
 * destroyed through the sound manager under each entry's unique name.
 */
#include "world/SoundList.h"

#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "platform/Sound.h"
#include "platform/SoundListener.h"
#include "platform/SoundManager.h"

#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <set>

namespace Wyrmhollow {

namespace {

const char* const DefaultQueue = "DEFAULT";
// Shared by every list in the process, so two lists adding the same name still get different sound
// names.
unsigned long uniqueCounter = 0;
// Numbers the child scene nodes made in startSound, so each child node gets a new name.
unsigned long nodeCounter = 0;

// The scene manager "SceneManager" when it exists (looked up, never kept: a
// restart destroys it).
Ogre::SceneManager* sceneManager()
{
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    if (!root || !root->hasSceneManager("SceneManager"))
        return nullptr;
    return root->getSceneManager("SceneManager");
}

SoundList::SoundEntry* newEntry(const std::string& queue, const std::string& name,
                               const std::string& file, bool loop, int plays, int extra)
{
    auto* entry = new SoundList::SoundEntry();
    entry->queue = queue;
    entry->name = name;
    // Example: the third entry made in the process, named "step", gets the unique name "step3".
    entry->uniqueName = name + std::to_string(++uniqueCounter);
    entry->file = file;
    entry->loop = loop;
    entry->playsLeft = plays;
    entry->extra = extra;
    return entry;
}

} // namespace

SoundList::SoundList(GameObject* owner)
    : soundManager_(SoundManager::getSingleton()), ownerId_(owner ? owner->getID() : -1)
{
}

SoundList::~SoundList()
{
    // Gathered into a set first: a started queue front is both in its queue and in the started
    // map, and the set makes sure each entry is destroyed and deleted once.
    std::set<SoundEntry*> entries;
    for (auto& queue : queues_) {
        entries.insert(queue.second->begin(), queue.second->end());
        // The queue vectors are allocated by addSound and freed here.
        delete queue.second;
    }
    entries.insert(instant_.begin(), instant_.end());
    for (auto& started : started_)
        entries.insert(started.second);
    for (SoundEntry* entry : entries) {
        soundManager_.destroySound(entry->uniqueName);
        destroyChildNode(entry);
        delete entry;
    }
}

void SoundList::addInstantSound(std::string name, std::string file)
{
    addInstantSound(std::move(name), std::move(file), false);
}

void SoundList::addInstantSound(std::string name, std::string file, bool loop)
{
    // An empty queue name marks an instant sound; it plays once and waits in the instant list
    // until the next dirty update starts it.
    instant_.push_back(newEntry("", name, file, loop, 1, 0));
    dirty_ = true;
}

void SoundList::addSoundToDefaultQueue(std::string name, std::string file)
{
    addSound(DefaultQueue, name, file, false, 1, 0);
}

void SoundList::addSoundToDefaultQueue(std::string name, std::string file, bool loop)
{
    addSound(DefaultQueue, name, file, loop, 1, 0);
}

void SoundList::addSoundToDefaultQueue(std::string name, std::string file, int loopSwitch,
                                       int plays)
{
    addSound(DefaultQueue, name, file, loopSwitch != 0, plays, 0);
}

void SoundList::addSoundToQueue(std::string queue, std::string name, std::string file)
{
    addSound(queue, name, file, false, 1, 0);
}

void SoundList::addSoundToQueue(std::string queue, std::string name, std::string file, bool loop)
{
    addSound(queue, name, file, loop, 1, 0);
}

void SoundList::addSoundToQueue(std::string queue, std::string name, std::string file, int plays,
                                int extra)
{
    addSound(queue, name, file, false, plays, extra);
}

void SoundList::addSound(const std::string& queue, const std::string& name,
                         const std::string& file, bool loop, int plays, int extra)
{
    // The reference into the map lets the first use of a queue name allocate its vector in place.
    auto*& entries = queues_[queue];
    if (!entries)
        entries = new std::vector<SoundEntry*>();
    entries->push_back(newEntry(queue, name, file, loop, plays, extra));
    // Nothing starts here; update starts the queue's front once the flag is set.
    dirty_ = true;
}

void SoundList::removeSound(std::string name)
{
    removeSound(std::move(name), true, false);
}

void SoundList::removeSound(std::string name, bool letFinish, bool fromQueues)
{
    // Cutting off is deferred to update through the removal list; fromQueues is not looked at on
    // this path.
    if (!letFinish) {
        removals_.push_back(name);
        dirty_ = true;
        return;
    }
    if (fromQueues) {
        for (auto& queue : queues_) {
            std::vector<SoundEntry*>& entries = *queue.second;
            // The front (index 0) is skipped because it may be the sound now playing; only the
            // waiting entries are deleted.
            for (auto it = entries.size() > 1 ? entries.begin() + 1 : entries.end();
                 it != entries.end();) {
                if ((*it)->name == name) {
                    delete *it;
                    it = entries.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
    // Every started entry of the name loses its looping; playsLeft is untouched, so an entry with
    // plays left is still replayed by update.
    auto range = started_.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
        stopLooping(it->second);
}

void SoundList::removeQueue(std::string queue)
{
    auto found = queues_.find(queue);
    if (found == queues_.end() || found->second->empty())
        return;
    std::vector<SoundEntry*>& entries = *found->second;
    // Entries behind the front have never been started, so deleting them leaves no pointer in the
    // started map.
    for (size_t i = 1; i < entries.size(); ++i)
        delete entries[i];
    entries.resize(1);
    // Only a started front has a sound whose looping can be switched off.
    if (entries.front()->started)
        stopLooping(entries.front());
}

void SoundList::removeAll()
{
    removeAll(true);
}

void SoundList::removeAll(bool letFinish)
{
    // Each queue is first cut down to its front, so the started entries below are only fronts and
    // instant sounds.
    for (auto& queue : queues_)
        removeQueue(queue.first);
    for (auto& started : started_) {
        if (letFinish) {
            stopLooping(started.second);
        } else {
            // A name that repeats in the started map is pushed more than once; the later lookups
            // in update find nothing left and do nothing.
            removals_.push_back(started.first);
            dirty_ = true;
        }
    }
}

void SoundList::stopLooping(SoundEntry* entry)
{
    entry->loop = false;
    // The sound exists only once startSound has created it; before that only the flag changes, and
    // startSound passes it on.
    if (Sound* sound = soundManager_.getSound(entry->uniqueName))
        sound->loop(false);
}

Ogre::SceneNode* SoundList::ownerNode() const
{
    // Looked up by ID on every call, so a deleted owner yields null rather than a stale pointer.
    GameObject* owner = ObjectManager::getSingleton().findObject(ownerId_);
    if (!owner)
        return nullptr;
    // The node of the object's mesh when it has one, so that sounds come
    // from where the object is drawn; else the object's own node.
    if (owner->attributeExists(AttrEntitySceneNode)) {
        if (Ogre::SceneNode* entityNode = owner->getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode))
            return entityNode;
    }
    if (!owner->attributeExists(AttrSceneNode))
        return nullptr;
    return owner->getAttribute<Ogre::SceneNode*>(AttrSceneNode);
}

void SoundList::destroyChildNode(SoundEntry* entry)
{
    if (entry->childNode.empty())
        return;
    // Without the scene manager the node cannot be reached; the name is still cleared so the entry
    // no longer claims a node.
    Ogre::SceneManager* scene = sceneManager();
    if (scene && scene->hasSceneNode(entry->childNode)) {
        Ogre::SceneNode* child = scene->getSceneNode(entry->childNode);
        if (Ogre::SceneNode* parent = child->getParentSceneNode())
            parent->removeChild(child);
        scene->destroySceneNode(child);
    }
    entry->childNode.clear();
}

void SoundList::startSound(SoundEntry* entry)
{
    Sound* sound = soundManager_.getSound(entry->uniqueName);
    // One update can reach the same entry twice, as a queue front in the dirty pass and as an
    // entry noted by a discard; without this guard the sound would restart and lose two plays.
    // updates_ starts at 1 and entries at 0, so a new entry is never blocked.
    if (entry->startedInUpdate == updates_)
        return; // an entry starts at most once per update
    entry->startedInUpdate = updates_;
    if (!sound)
        sound = soundManager_.createSound(sceneManager(), entry->uniqueName, entry->file, false,
                                          entry->loop, false);
    entry->created = true;
    if (!entry->started) {
        // Recorded in the started map only on the first start, so replays add no duplicates.
        started_.emplace(entry->name, entry);
        entry->started = true;
    }
    // On every start the sound moves to a fresh child of the owner's current node; with no owner
    // node it stays detached.
    sound->detachFromParent();
    destroyChildNode(entry);
    if (Ogre::SceneNode* node = ownerNode()) {
        Ogre::SceneNode* child =
            node->createChildSceneNode("SoundNode" + std::to_string(++nodeCounter));
        child->attachObject(sound);
        entry->childNode = child->getName();
    }
    sound->loop(entry->loop);
    sound->play();
    // Example: plays 3 drops to 2 here; update replays it twice more (to 1, then 0) and discards
    // it when it stops with 0 left, three plays in all.
    --entry->playsLeft;
}

void SoundList::discard(SoundEntry* entry, std::vector<SoundEntry*>& noted)
{
    if (!entry->queue.empty()) {
        auto queue = queues_.find(entry->queue);
        if (queue != queues_.end()) {
            std::vector<SoundEntry*>& entries = *queue->second;
            auto it = std::find(entries.begin(), entries.end(), entry);
            if (it != entries.end()) {
                bool wasFirst = it == entries.begin();
                entries.erase(it);
                // When the front leaves, the next entry is noted so that update starts it in the
                // same frame.
                if (wasFirst && !entries.empty())
                    noted.push_back(entries.front());
            }
        }
    }
    auto range = started_.equal_range(entry->name);
    for (auto it = range.first; it != range.second; ++it) {
        // Only this entry is erased; other entries sharing its name stay.
        if (it->second == entry) {
            started_.erase(it);
            break;
        }
    }
    if (Sound* sound = soundManager_.getSound(entry->uniqueName)) {
        // The sound's source is released before the sound is destroyed.
        soundManager_.releaseSoundSource(sound);
        soundManager_.destroySound(entry->uniqueName);
    }
    destroyChildNode(entry);
    // An earlier discard in this update may have noted this entry; dropping it keeps update from
    // starting a deleted entry.
    noted.erase(std::remove(noted.begin(), noted.end(), entry), noted.end());
    delete entry;
}

std::vector<const SoundList::SoundEntry*> SoundList::getQueue(const std::string& queue) const
{
    auto found = queues_.find(queue);
    if (found == queues_.end())
        return {};
    // A copy of the pointers, front first; they stay valid only until those entries are discarded.
    return {found->second->begin(), found->second->end()};
}

void SoundList::update(const Ogre::FrameEvent&)
{
    // Counted first so that startSound's once-per-update guard sees a new number.
    ++updates_;
    // The sounds themselves were advanced by the sound manager's update
    // earlier in this frame; their playing states are latched from it.
    if (ownerId_ == 0) {
        if (Ogre::SceneNode* node = ownerNode())
            soundManager_.getListener()->setPosition(node->_getDerivedPosition());
    }
    std::vector<SoundEntry*> noted;
    std::vector<SoundEntry*> finished;
    // A playing sound is left alone, one with no plays left is collected for discarding, and one
    // with plays left is played again.
    for (auto& started : started_) {
        SoundEntry* entry = started.second;
        Sound* sound = soundManager_.getSound(entry->uniqueName);
        if (sound && sound->isPlaying())
            continue;
        if (entry->playsLeft < 1) {
            finished.push_back(entry);
        } else if (sound) {
            sound->play();
            --entry->playsLeft;
        }
    }
    // Discarded only after the scan, because discard erases from the started map the loop above
    // was walking.
    for (SoundEntry* entry : finished)
        discard(entry, noted);

    // Order in a dirty update: queue fronts, then instant sounds, then removals. An instant sound
    // added and cut off before the same update is therefore started and then at once discarded.
    if (dirty_) {
        for (auto& queue : queues_) {
            if (queue.second->empty())
                continue;
            SoundEntry* first = queue.second->front();
            Sound* sound = soundManager_.getSound(first->uniqueName);
            // A front discarded above is no longer in its queue; the successor it noted may be
            // started here and again from noted, and startSound's guard keeps that to one start.
            if (!sound || !sound->isPlaying())
                startSound(first);
        }
        while (!instant_.empty()) {
            SoundEntry* entry = instant_.front();
            instant_.pop_front();
            startSound(entry);
        }
        while (!removals_.empty()) {
            std::string name = removals_.front();
            removals_.pop_front();
            auto range = started_.equal_range(name);
            // Collected before discarding, since discard erases from the range being walked.
            std::vector<SoundEntry*> doomed;
            for (auto it = range.first; it != range.second; ++it)
                doomed.push_back(it->second);
            for (SoundEntry* entry : doomed)
                discard(entry, noted);
        }
    }
    // Starts the entries that took over from discarded queue fronts, also in updates that were not
    // dirty.
    for (SoundEntry* entry : noted)
        startSound(entry);
    dirty_ = false;
}

} // namespace Wyrmhollow
