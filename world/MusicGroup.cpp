/*
 * Holds a group's track names and picks from them; lastTrack_ is both the memory of the last pick
 * and what an empty group or a bad index returns.
 */
#include "world/MusicGroup.h"

#include <cstdlib>

namespace Wyrmhollow {

MusicGroup::MusicGroup(const std::string& name)
    : name_(name)
{
}

void MusicGroup::addMusic(const std::string& track)
{
    musicList_.push_back(track);
}

const std::string& MusicGroup::getRandom() const
{
    if (musicList_.empty())
        return lastTrack_;
    return musicList_[size_t(std::rand()) % musicList_.size()];
}

const std::string& MusicGroup::getDifferentRandom()
{
    if (musicList_.empty())
        return lastTrack_;
    if (musicList_.size() == 1) {
        lastTrack_ = musicList_.front();
        return lastTrack_;
    }
    // Gives up after 100 draws that all hit the previous track; the fallback getRandom does not
    // update lastTrack_.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string& track = musicList_[size_t(std::rand()) % musicList_.size()];
        if (track != lastTrack_) {
            lastTrack_ = track;
            return lastTrack_;
        }
    }
    return getRandom();
}

const std::string& MusicGroup::getFirst() const
{
    return musicList_.empty() ? lastTrack_ : musicList_.front();
}

const std::string& MusicGroup::getNext()
{
    if (musicList_.empty())
        return lastTrack_;
    // index_ starts at -1, so with three tracks successive calls give 0, 1, 2, 0 and so on;
    // getFirst does not move it.
    index_ = (index_ + 1) % int(musicList_.size());
    return musicList_[size_t(index_)];
}

const std::string& MusicGroup::getTrack(int index) const
{
    if (index < 0 || size_t(index) >= musicList_.size())
        return lastTrack_;
    return musicList_[size_t(index)];
}

} // namespace Wyrmhollow
