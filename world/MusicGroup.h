#pragma once
#include <string>
#include <vector>

namespace Wyrmhollow {

// A named list of music tracks (sound file names), in the order added.
class MusicGroup
{
public:
    explicit MusicGroup(const std::string& name);

    void addMusic(const std::string& track);
    const std::string& getName() const { return name_; }
    const std::vector<std::string>& getMusicList() const { return musicList_; }

    // A random track; the last chosen track (empty unless set) when the group is empty.
    const std::string& getRandom() const;
    // A random track other than the one it returned before (when the group
    // has two or more); remembers it.
    const std::string& getDifferentRandom();
    // The first track, and the track after the one getNext returned last
    // (wrapping round); the last chosen track when the group is empty.
    const std::string& getFirst() const;
    const std::string& getNext();
    const std::string& getTrack(int index) const;

private:
    std::vector<std::string> musicList_;
    std::string name_;
    std::string lastTrack_;
    int index_ = -1;
};

} // namespace Wyrmhollow
