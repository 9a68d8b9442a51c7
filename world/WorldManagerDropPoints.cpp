// The drop-point, wave and marker rules of the world manager.
#include "world/WorldManager.h"

#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/ObjectManager.h"
#include "core/Utilities.h"
#include "gui/DirectionMarker.h"
#include "gui/LogDisplayManager.h"
#include "scripting/ScriptManager.h"
#include "world/SpawnList.h"
#include "world/WorldEvent.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace Wyrmhollow {

namespace {

// A drop point whose spawn id equals this is held back by selectDropPointsByDistance until the
// live drop points number exactly one more than those cleared, e.g. 5 live with 4 cleared.
const char* const FinalSpawnId = "Phobic Highway";

// Ids below zero mean none and give null without a lookup, which is how the -1 held by the
// selection and marker pairs reads as empty.
GameObject* objectById(int id)
{
    return id < 0 ? nullptr : ObjectManager::getSingleton().findObject(id);
}

// A missing attribute reads as false, so getAttribute is only asked for attributes the object has.
bool flag(GameObject* object, Attribute attribute)
{
    return object->attributeExists(attribute) && object->getAttribute<bool>(attribute);
}

const RegisteredObjects& spawnPoints()
{
    return ComponentManager::getSingleton().getComponent("Spawn")->getRegisteredObjects();
}

} // namespace

// Resolves the stored ids on each call and leaves out those whose objects are gone, so counts
// taken from it shrink as drop points are deleted.
std::vector<GameObject*> WorldManager::liveDropPoints() const
{
    std::vector<GameObject*> live;
    for (int id : dropPoints_)
        if (GameObject* dropPoint = objectById(id))
            live.push_back(dropPoint);
    return live;
}

void WorldManager::addDropPoint(GameObject* dropPoint)
{
    if (dropPoint)
        dropPoints_.push_back(dropPoint->getID());
}

GameObject* WorldManager::getSelectedDropPoint() const
{
    return objectById(selectedDropPoint_);
}

GameObject* WorldManager::getMarkerDropPoint(int pair) const
{
    return objectById(markers_[pair].dropPointId);
}

DirectionMarker* WorldManager::getMarker(int pair) const
{
    return markers_[pair].marker;
}

// Only the selection is cleared; a marker pair still holding this id keeps it until driveMarkers
// finds the object gone.
void WorldManager::dropPointDestroyed(GameObject* dropPoint)
{
    if (dropPoint && dropPoint->getID() == selectedDropPoint_)
        selectedDropPoint_ = -1;
}

// Needs the hero as object 0, skips drop points flagged used, and sorts the rest by distance
// truncated to a whole number.
std::vector<GameObject*> WorldManager::selectDropPointsByDistance(int n) const
{
    std::vector<GameObject*> taken;
    GameObject* hero = ObjectManager::getSingleton().findObject(0);
    if (!hero) {
        log("No hero (object 0) to measure drop points from");
        return taken;
    }
    const Ogre::Vector3 heroPosition = hero->getAttribute<Ogre::Vector3>(AttrPosition);
    const std::vector<GameObject*> live = liveDropPoints();
    // A multimap inserts equal keys after the ones already there, so distances 12.9 and 12.1 both
    // key 12 and stay in dropPoints_ order.
    std::multimap<int, GameObject*> byDistance; // equal keys keep list order
    for (GameObject* dropPoint : live) {
        if (flag(dropPoint, AttrDropPointUsed))
            continue;
        const float distance =
            (dropPoint->getAttribute<Ogre::Vector3>(AttrPosition) - heroPosition).length();
        byDistance.emplace(static_cast<int>(distance), dropPoint);
    }
    // With 3 live and 2 cleared this is true and the final spawn id is offered; with 3 live and 1
    // cleared it is skipped.
    const bool finalOffered = live.size() == static_cast<size_t>(dropPointsCleared_) + 1;
    for (const auto& [distance, dropPoint] : byDistance) {
        if (!finalOffered && dropPoint->attributeExists(AttrSpawnId) &&
            dropPoint->getAttribute<std::string>(AttrSpawnId) == FinalSpawnId)
            continue;
        taken.push_back(dropPoint);
        // An n of zero or below never breaks, so every remaining candidate is taken.
        if (n > 0 && static_cast<int>(taken.size()) == n)
            break;
    }
    return taken;
}

std::vector<GameObject*> WorldManager::getSpawnPointsOfDropPoint(GameObject* dropPoint) const
{
    const std::string spawnId = dropPoint->getAttribute<std::string>(AttrSpawnId);
    std::vector<GameObject*> points;
    for (GameObject* point : spawnPoints())
        if (point->attributeExists(AttrSpawnId) &&
            point->getAttribute<std::string>(AttrSpawnId) == spawnId)
            points.push_back(point);
    return points;
}

// Both marker pairs must hold a marker, since each is hidden without a check; their drop points
// lose the active flag before the ids are reset.
void WorldManager::deActivateDropPoints()
{
    selectedDropPoint_ = -1;
    for (MarkerPair& pair : markers_) {
        pair.marker->hide();
        if (GameObject* dropPoint = objectById(pair.dropPointId))
            dropPoint->setAttribute(AttrDropPointActive, false, false);
        pair.dropPointId = -1;
    }
}

void WorldManager::activateDropPoints()
{
    log("Changed state to find beacon");
    phase_ = GAMEPHASE_FINDBEACON;
    // Clearing first means a drop point from an earlier offer that is no longer among the two
    // nearest loses its active flag.
    deActivateDropPoints();
    const std::vector<GameObject*> candidates = selectDropPointsByDistance(2);
    // With fewer than two candidates the second pair keeps id -1 and its marker stays hidden.
    for (size_t i = 0; i < candidates.size() && i < 2; ++i) {
        markers_[i].dropPointId = candidates[i]->getID();
        candidates[i]->setAttribute(AttrDropPointActive, true, false);
        markers_[i].marker->setSelected(false);
    }
}

void WorldManager::selectClosestDropPoint()
{
    // Only pair 0 is filled below, so marker 1 stays hidden for the whole wave.
    deActivateDropPoints();
    log("Changed state to defend beacon");
    phase_ = GAMEPHASE_DEFENDBEACON;
    const std::vector<GameObject*> candidates = selectDropPointsByDistance(1);
    if (candidates.empty())
        return;
    GameObject* selected = candidates.front();
    markers_[0].dropPointId = selected->getID();
    selected->setAttribute(AttrDropPointActive, true, false);
    markers_[0].marker->setSelected(true);
    selectedDropPoint_ = selected->getID();

    for (GameObject* point : getSpawnPointsOfDropPoint(selected))
        point->setAttribute(AttrSpawnEnabled, true, false);
    waveOngoing_ = true;
    // Called after the spawn points are enabled and waveOngoing_ is set, so the script already
    // sees the wave running.
    ScriptManager::getSingleton()->callFunction("Droppoint_Selected", selected);
}

void WorldManager::waveCleared()
{
    ++dropPointsCleared_;
    // Compared with the live drop points: with 3 live, the third clear returns here, leaving spawn
    // points enabled, waveOngoing_ true and the phase unchanged.
    if (static_cast<size_t>(dropPointsCleared_) == liveDropPoints().size())
        return; // the final wave ends in the scripts

    if (GameObject* selected = getSelectedDropPoint()) {
        for (GameObject* point : getSpawnPointsOfDropPoint(selected))
            point->setAttribute(AttrSpawnEnabled, false, false);
    } else {
        log("Wave cleared without a selected drop point: no spawn point switched off");
    }
    waveOngoing_ = false;
    // Queued on the real clock, so the package comes 3000 real milliseconds later whatever the
    // world clock's speed.
    setEventAfterRealMilliSecondsFromNow(new WorldEvent("SpawnDropPackage", nullptr, -1.0f, -1),
                                         3000);
    LogDisplayManager::getSingleton()->addLine("Wave cleared!");
    log("Changed state to collect drop");
    phase_ = GAMEPHASE_COLLECTDROP;
}

void WorldManager::spawnWaveBoss()
{
    GameObject* selected = getSelectedDropPoint();
    if (!selected) {
        log("No selected drop point: no wave boss");
        return;
    }
    const std::vector<GameObject*> points = getSpawnPointsOfDropPoint(selected);
    const auto firstEnabled = std::find_if(points.begin(), points.end(), [](GameObject* point) {
        return flag(point, AttrSpawnEnabled);
    });
    if (firstEnabled == points.end()) {
        log("No enabled spawn point at the selected drop point: no wave boss");
        return;
    }
    // Random picks until one is enabled; after a bounded number of misses
    // the first enabled point is taken, so a poor random source cannot stall.
    const int count = static_cast<int>(points.size());
    GameObject* chosen = *firstEnabled;
    // At most 16 tries per spawn point, e.g. 64 for four points, before the first enabled point
    // found above is kept.
    for (int attempt = 0; attempt < 16 * count; ++attempt) {
        // The clamp maps a draw equal to count onto the last index.
        const int i = std::clamp(static_cast<int>(Ogre::Math::RangeRandom(0.0f, float(count))),
                                 0, count - 1);
        log("Randomized spawn point to " + toString(i));
        if (flag(points[i], AttrSpawnEnabled)) {
            chosen = points[i];
            break;
        }
    }
    SpawnList* list = nullptr;
    // A spawn list attribute that cannot be read is treated like a null list.
    try {
        list = chosen->getAttribute<SpawnList*>(AttrSpawnList);
    } catch (const std::exception&) {
        list = nullptr;
    }
    if (!list) {
        log("The chosen spawn point has no spawn list: no wave boss");
        return;
    }
    list->armBoss();
}

void WorldManager::applySpawnPointDistanceRule(const Ogre::Vector3& p)
{
    GameObject* selected = getSelectedDropPoint();
    // Runs only once the hero has moved more than 20 units in x plus z from the last remembered
    // position: from (0,0,0) to (15,y,10) is 25 and runs, to (8,y,8) is 16 and does not. Without a
    // selected drop point the position is not remembered either.
    if (std::fabs(lastHeroPosition_.x - p.x) + std::fabs(lastHeroPosition_.z - p.z) <= 20.0f ||
        !selected)
        return;
    lastHeroPosition_ = p;
    for (GameObject* point : getSpawnPointsOfDropPoint(selected)) {
        // Only points marked as controlled by the world manager are switched; the rest keep their
        // flag. A point enables when farther than its radius: radius 30 with distance 25 disables
        // it.
        if (!point->getAttribute<bool>(AttrSpawnIsControlledByWorldManager))
            continue;
        const float distance = (point->getAttribute<Ogre::Vector3>(AttrPosition) - p).length();
        point->setAttribute(AttrSpawnEnabled,
                            distance > point->getAttribute<float>(AttrSpawnDisabledRadius), false);
    }
}

// Each pair with a drop point id is checked against the object, so a drop point deleted meanwhile
// frees its pair here.
void WorldManager::driveMarkers(const Ogre::Vector3& p, const Ogre::Quaternion& q)
{
    for (MarkerPair& pair : markers_) {
        if (pair.dropPointId < 0)
            continue;
        GameObject* dropPoint = objectById(pair.dropPointId);
        if (!dropPoint) { // deleted meanwhile
            pair.dropPointId = -1;
            pair.marker->hide();
            continue;
        }
        const Ogre::Vector3 d = dropPoint->getAttribute<Ogre::Vector3>(AttrPosition);
        // Within 10 units the marker hides, e.g. at 9.5 away; at 10 or more it is shown and turned
        // by the hero's orientation towards the drop point.
        if ((d - p).length() < 10.0f) {
            pair.marker->hide();
        } else {
            pair.marker->show();
            pair.marker->update(q, p, d);
        }
    }
}

} // namespace Wyrmhollow
