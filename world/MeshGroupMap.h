#pragma once
#include "world/MeshData.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Wyrmhollow {

// The mesh groups of a content file: group name -> its records in file order.
// The map owns every record once, also records listed in several groups or
// in none, and frees them with itself.
class MeshGroupMap
{
public:
    using Group = std::vector<MeshData*>;

    // A new empty record owned by the map.
    MeshData* addRecord();
    // Appends the record to the group (made when new) and the name to the
    // record's group names.
    void addToGroup(MeshData* record, const std::string& group);

    // Null when there is no such group.
    const Group* find(const std::string& group) const;
    const std::map<std::string, Group>& groups() const { return groups_; }
    std::size_t recordCount() const { return records_.size(); }

private:
    std::vector<std::unique_ptr<MeshData>> records_;
    std::map<std::string, Group> groups_;
};

} // namespace Wyrmhollow
