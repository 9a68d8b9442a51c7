/*
 * Builds the navigation graph from the building objects in the scene and saves it. init reads two
 * hook flags and then calls collectLayouts, which turns each building's plot mesh into a
 * LayoutArea holding world-space geometry and two footprint rectangles. generate merges
 * overlapping areas and cuts the open ground between them into grid cells along rays cast from the
 * area corners. It then packs those cells into fewer rectangles, links the cell centres and area
 * rings into the outdoor graph, and adds interior links and layout outlines as walls. Each phase
 * consumes the previous one's output, and the finished graph is copied into graph_ before it is
 * saved.
 */
#include "ai/PathLog.h"
#include "ai/PathManager.h"
#include "ai/SegmentIntersection.h"
#include "core/GameObject.h"
#include "core/GlobalSceneManager.h"
#include "core/ObjectManager.h"

#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSceneManager.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <stdexcept>
#include <string>

namespace Wyrmhollow {

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds elapsed on the steady clock since start, truncated by duration_cast; used
// only for the timing lines in the log.
long millisecondsSince(Clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

std::string text(long value)
{
    return std::to_string(value);
}

// Positive width and depth of the intersection of two rectangles.
bool overlaps(const Ogre::FloatRect& a, const Ogre::FloatRect& b)
{
    const float left = std::max(a.left, b.left);
    const float right = std::min(a.right, b.right);
    const float top = std::max(a.top, b.top);
    const float bottom = std::min(a.bottom, b.bottom);
    // Rectangles that merely touch give a zero width or depth and so do not overlap: (0,0,10,5)
    // and (10,0,20,5) yield right - left = 0.
    return right - left > 0 && bottom - top > 0;
}

Ogre::FloatRect unite(const Ogre::FloatRect& a, const Ogre::FloatRect& b)
{
    // The smallest rectangle holding both, used when areas merge; it may cover ground that neither
    // input covered.
    return Ogre::FloatRect(std::min(a.left, b.left), std::min(a.top, b.top),
                           std::max(a.right, b.right), std::max(a.bottom, b.bottom));
}

Ogre::FloatRect grown(const Ogre::FloatRect& r, float by)
{
    // Pushes every side outward, so (0,0,10,5) grown by 1 becomes (-1,-1,11,6).
    return Ogre::FloatRect(r.left - by, r.top - by, r.right + by, r.bottom + by);
}

// A new node with the next id from the counter.
int addNode(Graph& graph, int id, const Ogre::Vector3& position)
{
    // The id comes from the caller, and operator[] replaces whatever pointer was already stored
    // under it; invalidateWalls is called after every insertion.
    auto* node = new GraphNode(position);
    node->id_ = id;
    graph.nodes_[id] = node;
    graph.invalidateWalls();
    return id;
}

// The node within 0.01 of the position, or a new one with the given id.
int findOrAddNode(Graph& graph, const Ogre::Vector3& position, int newId)
{
    const int found = graph.findNodeAt(position);
    // When a node is found its id is returned and newId goes unused, so callers that keep their
    // own counter must check which id came back.
    return found != -1 ? found : addNode(graph, newId, position);
}

// The four ring corners c0..c3 of a rectangle at the height.
std::array<Ogre::Vector3, 4> ringCorners(const Ogre::FloatRect& r, float height)
{
    // Order matters to callers: c0 is (left, top), c1 (left, bottom), c2 (right, top) and c3
    // (right, bottom) in x and z, so the edges c0-c1, c0-c2, c3-c1 and c3-c2 trace the outline.
    return {Ogre::Vector3(r.left, height, r.top), Ogre::Vector3(r.left, height, r.bottom),
            Ogre::Vector3(r.right, height, r.top), Ogre::Vector3(r.right, height, r.bottom)};
}

// Lengthens an axis-parallel segment by 0.01 at both ends.
void lengthen(Ogre::Vector3& a, Ogre::Vector3& b)
{
    // Only segments lying along x or z within 0.01 change. For a = (5, y, 2) and b = (1, y, 2) the
    // low end b moves to x 0.99 and a to 5.01, so segments that meet end to end or in a T still
    // register an intersection.
    if (std::fabs(a.z - b.z) < 0.01f) {
        Ogre::Vector3& low = a.x < b.x ? a : b;
        Ogre::Vector3& high = a.x < b.x ? b : a;
        low.x -= 0.01f;
        high.x += 0.01f;
    } else if (std::fabs(a.x - b.x) < 0.01f) {
        Ogre::Vector3& low = a.z < b.z ? a : b;
        Ogre::Vector3& high = a.z < b.z ? b : a;
        low.z -= 0.01f;
        high.z += 0.01f;
    }
}

} // namespace

void PathManager::init()
{
    // The flag is set before UsePathManager is read, so a later call returns at once even when
    // generation was turned off.
    if (initialised_)
        return;
    initialised_ = true;

    usePathManager_ = hooks_.askBool("UsePathManager");
    if (!usePathManager_) {
        logPathMessage("USEPATHMANAGER set to false, navigraph will NOT be created");
        return;
    }
    const bool hideBuildings = hooks_.askBool("HideBuildings");
    logPathMessage("PathManager::init called, generating navimesh...");
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // Taken before the layouts load, so the last log line in generate reports the whole run.
    const Clock::time_point runStart = Clock::now();

    std::vector<LayoutArea> areas;
    std::vector<Ogre::FloatRect> obstacles;
    collectLayouts(hideBuildings, areas, obstacles);
    generate(std::move(areas), obstacles, runStart);
}

void PathManager::collectLayouts(bool hideBuildings, std::vector<LayoutArea>& areas,
                                 std::vector<Ogre::FloatRect>& obstacles)
{
    const Clock::time_point start = Clock::now();
    logPathMessage("\tloading building layouts...");
    Ogre::SceneManager* scene = getGlobalSceneManager();
    // Layout meshes become entities of the global scene, so without one nothing can be measured.
    if (!scene)
        throw std::runtime_error("PathManager::init: no scene to load building layouts into");
    ObjectManager& objects = ObjectManager::getSingleton();
    int differentLayouts = 0;
    int layouts = 0;
    size_t totalVertices = 0;
    for (int id : objects.getObjectIds()) {
        GameObject* object = objects.findObject(id);
        // Only objects whose mesh group is exactly "building" contribute an area; every other
        // object is skipped.
        if (!object || !object->attributeExists(AttrMeshGroup) ||
            object->getAttribute<std::string>(AttrMeshGroup) != "building")
            continue;
        if (hideBuildings)
            object->setAttribute(AttrMeshVisible, false, false);
        const std::string meshName = object->getAttribute<std::string>(AttrMeshName);
        // The layout mesh is named after the building mesh with its extension replaced:
        // "tower.mesh" gives "tower_plot.mesh", and a name without a dot just gets the suffix
        // appended.
        const size_t dot = meshName.rfind('.');
        const std::string layoutName =
            (dot == std::string::npos ? meshName : meshName.substr(0, dot)) + "_plot.mesh";
        // One entity per distinct layout name is created and then reused by every building with
        // that layout, so differentLayouts counts loads while layouts counts buildings.
        if (!scene->hasEntity(layoutName)) {
            logPathMessage("\tloading layout from " + layoutName);
            Ogre::MeshManager::getSingleton().load(layoutName, Ogre::RGN_AUTODETECT,
                                                   Ogre::HardwareBuffer::HBU_STATIC,
                                                   Ogre::HardwareBuffer::HBU_STATIC, true, true);
            scene->createEntity(layoutName, layoutName);
            ++differentLayouts;
        }
        ++layouts;

        // Missing position, orientation or scale fall back to the origin, no rotation and unit
        // scale.
        const Ogre::Vector3 position = object->attributeExists(AttrPosition)
                                           ? object->getAttribute<Ogre::Vector3>(AttrPosition)
                                           : Ogre::Vector3::ZERO;
        const Ogre::Quaternion orientation =
            object->attributeExists(AttrOrientation)
                ? object->getAttribute<Ogre::Quaternion>(AttrOrientation)
                : Ogre::Quaternion::IDENTITY;
        const Ogre::Vector3 scale = object->attributeExists(AttrScaling)
                                        ? object->getAttribute<Ogre::Vector3>(AttrScaling)
                                        : Ogre::Vector3::UNIT_SCALE;
        LayoutArea area;
        size_t vertexCount = 0, indexCount = 0;
        // The geometry is read with this building's transform, so the vertices come out in world
        // space.
        collectMeshGeometry(*scene->getEntity(layoutName)->getMesh(), vertexCount, area.vertices,
                            indexCount, area.indices, position, orientation, scale);
        // The x/z bounds start at ±10000 and close in on the vertices; each vertex's height is set
        // to 0.1 on the way, so the layout lies flat.
        float minX = 10000, minZ = 10000, maxX = -10000, maxZ = -10000;
        for (Ogre::Vector3& v : area.vertices) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minZ = std::min(minZ, v.z);
            maxZ = std::max(maxZ, v.z);
            v.y = 0.1f;
        }
        // FloatRect takes left, top, right, bottom, so throughout this file x fills left and right
        // while z fills top and bottom.
        area.inner = Ogre::FloatRect(minX, minZ, maxX, maxZ);
        // The outer rectangle keeps one unit of clearance round the footprint; it, not the
        // footprint, is what blocks outdoor cells.
        area.outer = grown(area.inner, 1.0f);
        obstacles.push_back(area.outer);
        totalVertices += vertexCount;
        areas.push_back(std::move(area));
    }
    logPathMessage("\tlayouts loaded, total time " + text(millisecondsSince(start)) + " ms");
    logPathMessage("       different layouts: " + text(differentLayouts));
    logPathMessage("           total layouts: " + text(layouts));
    logPathMessage("      total vertex count: " + text(static_cast<long>(totalVertices)));
}

bool PathManager::splitAreas(std::vector<LayoutArea>& areas)
{
    // One greedy pass: each unclaimed area absorbs every unclaimed area whose outer rectangle
    // overlaps its growing union. A union can come to overlap an area the j loop already passed,
    // which this pass does not revisit, so generate repeats it until no merge happens.
    std::vector<bool> taken(areas.size(), false);
    std::vector<LayoutArea> result;
    bool merged = false;
    for (size_t i = 0; i < areas.size(); ++i) {
        if (taken[i])
            continue;
        taken[i] = true;
        // Moving out of areas[i] is harmless because taken[i] keeps it out of every later scan.
        LayoutArea area = std::move(areas[i]);
        for (size_t j = 0; j < areas.size(); ++j) {
            if (taken[j] || !overlaps(area.outer, areas[j].outer))
                continue;
            taken[j] = true;
            merged = true;
            // Absorbed indices are shifted by the current vertex count: absorbing a mesh into a
            // 4-vertex area maps its index 0 to 4.
            const int offset = static_cast<int>(area.vertices.size());
            area.vertices.insert(area.vertices.end(), areas[j].vertices.begin(),
                                 areas[j].vertices.end());
            for (int index : areas[j].indices)
                area.indices.push_back(index + offset);
            area.outer = unite(area.outer, areas[j].outer);
            area.inner = unite(area.inner, areas[j].inner);
        }
        result.push_back(std::move(area));
    }
    areas = std::move(result);
    // True when at least one pair merged in this pass.
    return merged;
}

bool PathManager::castRay(const Ogre::Vector3& point, int direction, const Graph& graph,
                          Ogre::Vector3& end, Ogre::Vector3& wallStart, Ogre::Vector3& wallEnd)
{
    // Direction 0 is -z, 1 is +x, 2 is +z, and 3 or any other value is -x; the far end sits at
    // 10000 along that axis.
    Ogre::Vector3 far = point;
    const bool alongX = direction == 1 || direction == 3;
    switch (direction) {
    case 0: far.z = -10000; break;
    case 1: far.x = 10000; break;
    case 2: far.z = 10000; break;
    default: far.x = -10000; break;
    }
    bool hit = false;
    float nearest = 0;
    Ogre::Vector3 crossing;
    for (const Graph::Edge& edge : graph.edges_) {
        // Passable edges never stop a ray. Of the walls crossed, the one nearest along the ray's
        // own axis wins, and its endpoints are reported.
        if (edge.passable ||
            !intersectSegments(point, far, edge.first->position_, edge.second->position_, crossing,
                               true))
            continue;
        const float distance =
            alongX ? std::fabs(crossing.x - point.x) : std::fabs(crossing.z - point.z);
        // The first hit is always taken; nearest starts at 0 only as a placeholder.
        if (!hit || distance < nearest) {
            hit = true;
            nearest = distance;
            end = crossing;
            wallStart = edge.first->position_;
            wallEnd = edge.second->position_;
        }
    }
    if (hit)
        return true;
    // No wall: the ray stops at the extent of the graph.
    end = point;
    // With no wall, end moves to the graph's farthest node coordinate in the ray direction, or
    // stays at the point if none lies beyond; both wall ends equal it and the call returns false.
    for (const auto& entry : graph.nodes_) {
        const Ogre::Vector3& p = entry.second->position_;
        if (direction == 0) end.z = std::min(end.z, p.z);
        if (direction == 1) end.x = std::max(end.x, p.x);
        if (direction == 2) end.z = std::max(end.z, p.z);
        if (direction == 3) end.x = std::min(end.x, p.x);
    }
    wallStart = wallEnd = end;
    return false;
}

// The bounding walls, then the open ground between them cut along the rays
// from the area corners into the cells that no obstacle covers.
std::vector<Ogre::FloatRect> PathManager::cutOutdoorSegments(
    const std::vector<LayoutArea>& areas, const std::vector<Ogre::FloatRect>& obstacles)
{
    // Phase 3: the bounding walls.
    Graph bounds;
    // The box round all outer rectangles is widened by 20 on each side and becomes four wall
    // corners with ids 0 to 3 at height 0.3, so every ray has something to stop at.
    float minX = 99999, minZ = 99999, maxX = -99999, maxZ = -99999;
    for (const LayoutArea& area : areas) {
        minX = std::min(minX, area.outer.left);
        minZ = std::min(minZ, area.outer.top);
        maxX = std::max(maxX, area.outer.right);
        maxZ = std::max(maxZ, area.outer.bottom);
    }
    minX -= 20;
    minZ -= 20;
    maxX += 20;
    maxZ += 20;
    addNode(bounds, 0, Ogre::Vector3(minX, 0.3f, minZ));
    addNode(bounds, 1, Ogre::Vector3(minX, 0.3f, maxZ));
    addNode(bounds, 2, Ogre::Vector3(maxX, 0.3f, minZ));
    addNode(bounds, 3, Ogre::Vector3(maxX, 0.3f, maxZ));
    bounds.addEdge(0, 1, false);
    bounds.addEdge(0, 2, false);
    bounds.addEdge(3, 2, false);
    bounds.addEdge(3, 1, false);
    bounds.mergeCoincidentNodes();

    // Phase 4: the open ground cut into segments along the corner rays.
    logPathMessage("\tsplitting outdoor area into segments...");
    const Clock::time_point start = Clock::now();
    std::vector<std::array<int, 4>> rings;
    // Ring node ids continue from 4, after the bounding corners.
    int nextId = 4;
    for (const LayoutArea& area : areas) {
        std::array<int, 4> ring;
        const auto corners = ringCorners(area.outer, 0.3f);
        for (int k = 0; k < 4; ++k)
            ring[k] = addNode(bounds, nextId++, corners[k]);
        bounds.addEdge(ring[0], ring[1], false);
        bounds.addEdge(ring[0], ring[2], false);
        bounds.addEdge(ring[3], ring[1], false);
        bounds.addEdge(ring[3], ring[2], false);
        rings.push_back(ring);
    }
    // The ray graph starts as a copy of the walls. Its pairwise intersection then sees bounding
    // walls, area rings and rays together, and ring node ids mean the same in both graphs.
    Graph rays(bounds);
    // (corner, direction) pairs: 0 -z, 1 +x, 2 +z, 3 -x.
    static const int rayPlan[8][2] = {{0, 0}, {0, 3}, {1, 2}, {1, 3},
                                      {2, 0}, {2, 1}, {3, 1}, {3, 2}};
    // Each corner casts its two rays away from its area, such as c0 (left, top) toward -z and -x
    // and c3 (right, bottom) toward +x and +z. Rays are cast against bounds only, so they never
    // stop at one another.
    for (const auto& ring : rings) {
        for (const auto& ray : rayPlan) {
            const Ogre::Vector3 corner = bounds.getNode(ring[ray[0]])->position_;
            Ogre::Vector3 crossing, wallStart, wallEnd;
            castRay(corner, ray[1], bounds, crossing, wallStart, wallEnd);
            Ogre::Vector3 end = corner;
            // Only the coordinate along the ray comes from the hit, keeping the ray exactly
            // axis-parallel; the same applies to castRay's no-wall end.
            if (ray[1] == 1 || ray[1] == 3)
                end.x = crossing.x;
            else
                end.z = crossing.z;
            const int id = addNode(rays, rays.nextFreeId(), end);
            rays.addEdge(ring[ray[0]], id, false);
        }
    }
    Graph crossings;
    int crossingId = 0;
    // Every pair of edges is tested once, after both are lengthened so that shared endpoints and
    // T-junctions count. Each distinct crossing point becomes a node, and these are the vertices
    // of the cell grid; the cost is quadratic in edge count.
    for (size_t i = 0; i < rays.edges_.size(); ++i) {
        Ogre::Vector3 a = rays.edges_[i].first->position_;
        Ogre::Vector3 b = rays.edges_[i].second->position_;
        lengthen(a, b);
        for (size_t j = i + 1; j < rays.edges_.size(); ++j) {
            Ogre::Vector3 c = rays.edges_[j].first->position_;
            Ogre::Vector3 d = rays.edges_[j].second->position_;
            lengthen(c, d);
            Ogre::Vector3 point;
            if (intersectSegments(a, b, c, d, point, false) && !crossings.hasNodeAt(point))
                addNode(crossings, crossingId++, point);
        }
    }
    std::vector<Ogre::FloatRect> segments;
    // The nearest crossing more than 0.01 beyond p on the same row (up false, +x) or column (up
    // true, +z), found by a linear scan; null when there is none.
    const auto neighbourOf = [&crossings](const GraphNode* p, bool up) -> const GraphNode* {
        const GraphNode* best = nullptr;
        float bestDistance = 99999;
        for (const auto& entry : crossings.nodes_) {
            const GraphNode* q = entry.second;
            const float along = up ? q->position_.z - p->position_.z : q->position_.x - p->position_.x;
            const float across = up ? q->position_.x - p->position_.x : q->position_.z - p->position_.z;
            if (std::fabs(across) < 0.01f && along > 0.01f && along < bestDistance) {
                bestDistance = along;
                best = q;
            }
        }
        return best;
    };
    // A crossing p is a cell's (left, top) corner when its right neighbour's +z neighbour and its
    // +z neighbour's right neighbour are the same node; otherwise no cell is made there.
    for (int id : crossings.getNodeIds()) {
        const GraphNode* p = crossings.getNode(id);
        const GraphNode* right = neighbourOf(p, false);
        const GraphNode* up = neighbourOf(p, true);
        if (!right || !up)
            continue;
        const GraphNode* upRight = neighbourOf(up, false);
        const GraphNode* rightUp = neighbourOf(right, true);
        if (!upRight || upRight != rightUp)
            continue;
        const Ogre::Vector3 centre = p->position_ + (upRight->position_ - p->position_) / 2.0f;
        // The cell is dropped when its centre lies inside or on the border of any obstacle
        // rectangle, each being one building's outer rectangle.
        const bool covered = std::any_of(obstacles.begin(), obstacles.end(),
                                         [&centre](const Ogre::FloatRect& r) {
                                             return centre.x >= r.left && centre.x <= r.right &&
                                                    centre.z >= r.top && centre.z <= r.bottom;
                                         });
        if (covered)
            continue;
        // These edges only feed the logged edge count. The segment is stored as (p.x, p.z,
        // upRight.x, upRight.z).
        crossings.addEdge(p->id_, right->id_, false);
        crossings.addEdge(p->id_, up->id_, false);
        crossings.addEdge(up->id_, upRight->id_, false);
        crossings.addEdge(right->id_, upRight->id_, false);
        segments.emplace_back(p->position_.x, p->position_.z, upRight->position_.x,
                              upRight->position_.z);
    }
    logPathMessage("\tsplitting done, total time " + text(millisecondsSince(start)) + " ms");
    logPathMessage("      total segments: " + text(static_cast<long>(segments.size())));
    logPathMessage("      total vertices: " + text(static_cast<long>(crossings.nodes_.size())));
    logPathMessage("      total edges   : " + text(static_cast<long>(crossings.edges_.size())));

    return segments;
}

// Segment centres linked across shared borders (round an area corner where
// the link would cross an area), then the area rings linked to every node
// they reach without crossing a record.
Graph PathManager::buildOutdoorGraph(const std::vector<Ogre::FloatRect>& segments,
                                     const std::vector<LayoutArea>& areas)
{
    // Phase 6: the outdoor graph.
    logPathMessage("\tcreating actual outdoor navigraph... ");
    const Clock::time_point start = Clock::now();
    Graph result;
    int resultId = 0;
    // The node at the point, or a new one numbered by the phase's counter.
    const auto outdoorNode = [&result, &resultId](const Ogre::Vector3& point) {
        // A found node was made earlier by this lambda with a lower id, so a result equal to
        // resultId means a new node took it and the counter must advance.
        const int id = findOrAddNode(result, point, resultId);
        if (id == resultId)
            ++resultId;
        return id;
    };
    for (size_t i = 0; i < segments.size(); ++i) {
        for (size_t j = i + 1; j < segments.size(); ++j) {
            // Growing both by 0.001 turns a shared border into a thin overlap, so segments
            // touching along an edge are linked, and so are ones touching only at a corner:
            // (0,0,10,5) and (10,5,20,9) overlap in a 0.002 square.
            if (!overlaps(grown(segments[i], 0.001f), grown(segments[j], 0.001f)))
                continue;
            // Centres lie at height 0.
            const Ogre::Vector3 ci((segments[i].left + segments[i].right) / 2, 0,
                                   (segments[i].top + segments[i].bottom) / 2);
            const Ogre::Vector3 cj((segments[j].left + segments[j].right) / 2, 0,
                                   (segments[j].top + segments[j].bottom) / 2);
            bool detoured = false;
            for (const LayoutArea& area : areas) {
                const Ogre::FloatRect& r = area.outer;
                // This corner order differs from ringCorners: 0 (left, top), 1 (right, top), 2
                // (left, bottom), 3 (right, bottom), and sides pairs them into the four edges.
                const Ogre::Vector3 corner[4] = {
                    Ogre::Vector3(r.left, 0, r.top), Ogre::Vector3(r.right, 0, r.top),
                    Ogre::Vector3(r.left, 0, r.bottom), Ogre::Vector3(r.right, 0, r.bottom)};
                static const int sides[4][2] = {{0, 1}, {0, 2}, {3, 1}, {3, 2}};
                Ogre::Vector3 crossing;
                bool crossed = false;
                for (const auto& side : sides) {
                    if (intersectSegments(ci, cj, corner[side[0]], corner[side[1]], crossing,
                                          true)) {
                        crossed = true;
                        break;
                    }
                }
                if (!crossed)
                    continue;
                // When the centre-to-centre line crosses an outer rectangle, the link goes through
                // the corner nearest the crossing point instead; only the first such area in the
                // list is handled.
                int nearest = 0;
                for (int k = 1; k < 4; ++k)
                    if (corner[k].squaredDistance(crossing) <
                        corner[nearest].squaredDistance(crossing))
                        nearest = k;
                const int cornerId = outdoorNode(corner[nearest]);
                const int a = outdoorNode(ci);
                const int b = outdoorNode(cj);
                // All outdoor links are passable edges.
                result.addEdge(a, cornerId, true);
                result.addEdge(b, cornerId, true);
                detoured = true;
                break;
            }
            if (detoured)
                continue;
            const int a = outdoorNode(ci);
            const int b = outdoorNode(cj);
            result.addEdge(a, b, true);
        }
    }
    std::vector<std::array<int, 4>> resultRings;
    for (const LayoutArea& area : areas) {
        std::array<int, 4> ring;
        const auto corners = ringCorners(area.outer, 0.3f);
        for (int k = 0; k < 4; ++k)
            ring[k] = findOrAddNode(result, corners[k], result.nextFreeId());
        result.addEdge(ring[0], ring[1], true);
        result.addEdge(ring[0], ring[2], true);
        result.addEdge(ring[3], ring[1], true);
        result.addEdge(ring[3], ring[2], true);
        resultRings.push_back(ring);
    }
    // Each ring corner is linked to every node outside its own ring for which
    // checkSegmentCrossings returns true, skipping pairs already linked. This costs rings times
    // nodes times four crossing checks.
    for (const auto& ring : resultRings) {
        for (int n : result.getNodeIds()) {
            if (std::find(ring.begin(), ring.end(), n) != ring.end())
                continue;
            for (int c : ring) {
                Ogre::Vector3 wallStart, wallEnd;
                if (result.checkSegmentCrossings(result.getNode(c)->position_,
                                                 result.getNode(n)->position_, wallStart, wallEnd,
                                                 false, true) &&
                    !result.hasEdge(c, n))
                    result.addEdge(c, n, true);
            }
        }
    }
    logPathMessage("\tcreating done, total time " + text(millisecondsSince(start)) + " ms");
    logPathMessage("\t\ttotal nodes: " + text(static_cast<long>(result.nodes_.size())));
    logPathMessage("\t\ttotal edges: " + text(static_cast<long>(result.edges_.size())));

    return result;
}

// The links inside every area and the outlines of the layouts as walls; the
// outlines stay in the layout graph.
void PathManager::addInteriorsAndOutlines(const std::vector<LayoutArea>& areas, Graph& result)
{
    // Phase 7: the ground inside the areas, then the building outlines.
    logPathMessage("\tcreating inside area navigraphs...");
    const Clock::time_point start = Clock::now();
    for (const LayoutArea& area : areas) {
        const Clock::time_point areaStart = Clock::now();
        PointPairs pairs;
        // buildAreaPoints yields point pairs for the area's interior; each pair becomes a passable
        // edge, reusing nodes already at either point.
        buildAreaPoints(area, pairs);
        logPathMessage("BENCHMARK insideNaviData " + text(millisecondsSince(areaStart)) + " ms");
        for (const auto& [first, second] : pairs) {
            // nextFreeId is read again for b after a may have taken an id, so two new nodes get
            // distinct ids.
            const int a = findOrAddNode(result, first, result.nextFreeId());
            const int b = findOrAddNode(result, second, result.nextFreeId());
            result.addEdge(a, b, true);
        }
    }
    // The layout graph is rebuilt on every run, one node per area vertex with ids running on
    // across areas, so base offsets each area's indices.
    layoutGraph_ = Graph();
    int layoutId = 0;
    for (const LayoutArea& area : areas) {
        const int base = layoutId;
        for (const Ogre::Vector3& v : area.vertices)
            addNode(layoutGraph_, layoutId++, v);
        for (size_t t = 0; t + 2 < area.indices.size(); t += 3) {
            const int i0 = base + area.indices[t];
            const int i1 = base + area.indices[t + 1];
            const int i2 = base + area.indices[t + 2];
            // Triangles naming a vertex outside this area's range are skipped; the t + 2 bound
            // ignores a trailing partial triangle.
            if (std::min({i0, i1, i2}) < base || std::max({i0, i1, i2}) >= layoutId)
                continue;
            // Each triangle contributes its three sides as non-passable edges.
            layoutGraph_.addEdge(i0, i1, false);
            layoutGraph_.addEdge(i0, i2, false);
            layoutGraph_.addEdge(i2, i1, false);
        }
    }
    layoutGraph_.removePassableEdges();
    // The outline is copied into result under fresh ids from base upward. copied maps each layout
    // id to its new id so the walls can be rewired, and at() throws if a wall names an id missing
    // from the map.
    const int base = result.nextFreeId();
    std::map<int, int> copied;
    int k = 0;
    for (int id : layoutGraph_.getNodeIds()) {
        copied[id] = base + k;
        addNode(result, base + k, layoutGraph_.getNode(id)->position_);
        ++k;
    }
    for (const Graph::Edge& wall : layoutGraph_.edges_)
        result.addEdge(copied.at(wall.first->id_), copied.at(wall.second->id_), false);
    logPathMessage("\tcreating done, total time " + text(millisecondsSince(start)) + " ms");
}

void PathManager::generate(std::vector<LayoutArea> areas,
                           const std::vector<Ogre::FloatRect>& obstacles)
{
    // Without a run start, timing begins here, so the final total covers generation only.
    generate(std::move(areas), obstacles, Clock::now());
}

void PathManager::generate(std::vector<LayoutArea> areas,
                           const std::vector<Ogre::FloatRect>& obstacles,
                           std::chrono::steady_clock::time_point runStart)
{
    // Phase 2: overlapping areas merge.
    Clock::time_point start = Clock::now();
    logPathMessage("\tsplitting scene into areas...");
    // Repeated until a full pass merges nothing, since one pass can leave overlaps between newly
    // grown unions.
    while (splitAreas(areas)) {
    }
    float largest = 0;
    for (const LayoutArea& area : areas)
        largest = std::max(largest, area.outer.width() * area.outer.height());
    logPathMessage("\tsplitting done, total time " + text(millisecondsSince(start)) + " ms");
    logPathMessage("        area count: " + text(static_cast<long>(areas.size())));
    logPathMessage("      largest area: " + text(static_cast<long>(largest)));

    std::vector<Ogre::FloatRect> segments = cutOutdoorSegments(areas, obstacles);

    // Phase 5: fewer, larger segments.
    logPathMessage("\toptimizing segments... ");
    start = Clock::now();
    const size_t before = segments.size();
    // Runs on the grid cells from the cut, so the outdoor graph is built from fewer, larger
    // segment centres.
    optimizeSegments(segments);
    logPathMessage("\toptimizing done, total time " + text(millisecondsSince(start)) + " ms");
    logPathMessage("\t     original segment count: " + text(static_cast<long>(before)));
    logPathMessage("\t\toptimized segment count: " + text(static_cast<long>(segments.size())));
    logPathMessage("\t\t              reduction: " +
                   text(static_cast<long>(before) - static_cast<long>(segments.size())));

    // The merged areas supply both the detour corners and the rings.
    Graph result = buildOutdoorGraph(segments, areas);

    addInteriorsAndOutlines(areas, result);
    logPathMessage("\tNavigraph ready, total time " + text(millisecondsSince(runStart)) + " ms");
    logPathMessage("\t\ttotal nodes: " + text(static_cast<long>(result.nodes_.size())));
    logPathMessage("\t\ttotal edges: " + text(static_cast<long>(result.edges_.size())));

    // Phase 8: the result becomes the navigation graph and is saved.
    graph_ = result;
    // Saved only after graph_ holds the full result.
    graph_.save(savePath_);
}

} // namespace Wyrmhollow
