/*
 * Owns content records in one vector and indexes them by group name; addToGroup keeps both sides'
 * lists matching.
 */
#include "world/MeshGroupMap.h"

namespace Wyrmhollow {

MeshData* MeshGroupMap::addRecord()
{
    records_.push_back(std::make_unique<MeshData>());
    // The unique_ptr keeps the record's address fixed when the vector grows.
    return records_.back().get();
}

void MeshGroupMap::addToGroup(MeshData* record, const std::string& group)
{
    groups_[group].push_back(record);
    record->groups.push_back(group);
}

const MeshGroupMap::Group* MeshGroupMap::find(const std::string& group) const
{
    auto found = groups_.find(group);
    return found == groups_.end() ? nullptr : &found->second;
}

} // namespace Wyrmhollow
