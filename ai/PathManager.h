#pragma once
#include "ai/Graph.h"
#include "ai/LayoutArea.h"
#include "core/Singleton.h"

#include <OgreCommon.h>
#include <OgrePlane.h>
#include <OgreVector.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Ogre {
class Camera;
class ManualObject;
class Mesh;
class SceneManager;
} // namespace Ogre

namespace Wyrmhollow {

class PathContainer;

using PointPairs = std::vector<std::pair<Ogre::Vector3, Ogre::Vector3>>;

// The world-space positions and triangle indices of every submesh of the mesh
// (vertex data shared between submeshes counted once), transformed as
// orientation * (vertex * scale) + position. The mesh's buffers must be
// readable (loaded with shadow buffers, or system-memory buffers).
void collectMeshGeometry(const Ogre::Mesh& mesh, size_t& vertexCount,
                         std::vector<Ogre::Vector3>& vertices, size_t& indexCount,
                         std::vector<int>& indices, const Ogre::Vector3& position,
                         const Ogre::Quaternion& orientation, const Ogre::Vector3& scale);

// The first segment whose minimum corner (left, top) lies within 0.001 of
// (x, z), or -1.
int findSegmentAt(const std::vector<Ogre::FloatRect>& segments, float x, float z);

// Answers navigation questions: paths between world points and line of
// sight. Owns the navigation graph, which is generated from the level's
// buildings (init) or read from the graph file (load) once per program run
// and kept across game restarts.
class PathManager : public Singleton<PathManager>
{
    friend class Singleton<PathManager>;

public:
    // The scripts' answers the generation asks for. By default they are
    // the script hooks of the same names.
    struct ScriptHooks
    {
        std::function<bool(const std::string& hook)> askBool;
        // "CalculateNaviMeshPointDensity" with the area's surface.
        std::function<double(double area)> pointSpacing;
    };

    PathManager(const PathManager&) = delete;
    PathManager& operator=(const PathManager&) = delete;

    // --- queries ---------------------------------------------------------
    // Replaces the container's path with one from `from` to `to`. Mode 0 keeps
    // the raw waypoints, 1 prunes them by line of sight, others also smooth
    // the corners. When the two ends lie in unconnected parts of the graph,
    // the path is [from, to] optimised the same way (result Unreachable).
    // When no graph node is visible from either end (or there is no graph),
    // the path is emptied and the result is false (result Failed). Never
    // throws.
    bool findPath(const Ogre::Vector3& from, const Ogre::Vector3& to, PathContainer* container,
                  int mode);
    // Always true while the path manager is switched off by the scripts.
    bool hasLineOfSight(const Ogre::Vector3& from, const Ogre::Vector3& to);

    std::vector<Ogre::Vector3> buildWayPoints(const std::vector<int>& ids,
                                              const Ogre::Vector3& from, const Ogre::Vector3& to);
    std::vector<Ogre::Vector3> optimizePath(std::vector<Ogre::Vector3> points, int mode);
    // From each kept point the farthest later point it sees comes next.
    void prunePath(std::vector<Ogre::Vector3>& points);
    // Cuts the first `count` corners (all with -1); the first and the last
    // point stay.
    void smoothPath(std::vector<Ogre::Vector3>& points, int count);
    // A point seen from both p0 and p2, as far into the corner p1 as a
    // ten-step grid along both legs allows; p1 when there is none.
    Ogre::Vector3 smoothCorner(const Ogre::Vector3& p0, const Ogre::Vector3& p1,
                               const Ogre::Vector3& p2);

    // --- the graph --------------------------------------------------------
    // Generates the graph from the buildings of the loaded level and saves
    // it to the graph file. Does nothing after the first init or load.
    void init();
    // Reads the graph from the resource of that name (group "Kestrun", then
    // any group). False when a graph was built or read already. Throws
    // std::runtime_error naming the resource when its data is not a valid
    // graph (nothing is kept then); a missing resource throws Ogre's
    // exception.
    bool load(const std::string& resourceName);

    // Phases 2 to 8 of the generation on footprints that the caller has
    // collected: areas in building order, obstacles one per building.
    void generate(std::vector<LayoutArea> areas, const std::vector<Ogre::FloatRect>& obstacles);

    // One merging pass over overlapping areas; true when anything merged.
    bool splitAreas(std::vector<LayoutArea>& areas);
    // The first wall of the graph crossed by the axis ray from the point
    // (direction 0: -z, 1: +x, 2: +z, 3: -x) and its ends. When no wall is
    // crossed the ray ends at the extent of the graph's nodes (or the point
    // itself for an empty graph) and the result is false.
    bool castRay(const Ogre::Vector3& point, int direction, const Graph& graph,
                 Ogre::Vector3& end, Ogre::Vector3& wallStart, Ogre::Vector3& wallEnd);

    // Outdoor segment merging.
    void optimizeSegments(std::vector<Ogre::FloatRect>& segments);
    // The best merged rectangle; its members leave the list. False (list
    // unchanged) when no segment has a positive score.
    bool extractBestSegment(std::vector<Ogre::FloatRect>& segments, Ogre::FloatRect& best);
    bool growSegment(const std::vector<Ogre::FloatRect>& segments, Ogre::FloatRect& rect,
                     bool alongZ, std::vector<int>& members);
    bool findSideChains(const std::vector<Ogre::FloatRect>& segments, const Ogre::FloatRect& rect,
                        bool alongZ, std::vector<std::vector<int>>& chains);

    // The links of the ground inside one area.
    void buildAreaPoints(const LayoutArea& area, PointPairs& out);

    // --- debugging aids for scripts -----------------------------------------
    // The camera is kept by name and looked up in the current scene at each
    // use, so a scene replaced by a restart leaves nothing dangling.
    void setCamera(Ogre::Camera* camera);
    bool pickGroundPoint(int screenX, int screenY, Ogre::Vector3& point);
    void doTest(int screenX, int screenY);
    void doTest2(int, int) { debugDraw(); }
    // Replaces the drawing of the graph and of the first path container's
    // path in the current scene.
    void debugDraw();
    // Names of the objects the last debugDraw made.
    const std::vector<std::string>& getDebugObjectNames() const { return debugObjects_; }

    // --- set-up ------------------------------------------------------------
    void setScriptHooks(ScriptHooks hooks) { hooks_ = std::move(hooks); }
    // Where init saves the graph file.
    void setGraphSavePath(std::string path) { savePath_ = std::move(path); }
    const std::string& getGraphSavePath() const { return savePath_; }

    Graph& getGraph() { return graph_; }
    const Graph& getLayoutGraph() const { return layoutGraph_; }
    bool isInitialised() const { return initialised_; }
    bool usesPathManager() const { return usePathManager_; }
    void setUsePathManager(bool use) { usePathManager_ = use; }

private:
    PathManager();
    ~PathManager();

    bool sees(const Ogre::Vector3& from, const Ogre::Vector3& to);
    void collectLayouts(bool hideBuildings, std::vector<LayoutArea>& areas,
                        std::vector<Ogre::FloatRect>& obstacles);
    // generate, with "Navigraph ready" timed from runStart.
    void generate(std::vector<LayoutArea> areas, const std::vector<Ogre::FloatRect>& obstacles,
                  std::chrono::steady_clock::time_point runStart);
    // Phases of generate.
    std::vector<Ogre::FloatRect> cutOutdoorSegments(const std::vector<LayoutArea>& areas,
                                                    const std::vector<Ogre::FloatRect>& obstacles);
    Graph buildOutdoorGraph(const std::vector<Ogre::FloatRect>& segments,
                            const std::vector<LayoutArea>& areas);
    void addInteriorsAndOutlines(const std::vector<LayoutArea>& areas, Graph& result);
    void destroyDebugObject(Ogre::SceneManager* scene, const std::string& name);
    std::string attachDebugObject(Ogre::SceneManager* scene, Ogre::ManualObject* object);

    bool initialised_ = false;
    bool usePathManager_ = false;
    Ogre::Camera* currentCamera() const;

    std::string cameraName_;
    Ogre::Plane groundPlane_;
    // Debug objects are kept by name and looked up in the current scene, so
    // a scene replaced by a restart leaves nothing dangling.
    std::string nearestNodeMarker_;
    std::vector<std::string> debugObjects_;
    Graph graph_;
    Graph layoutGraph_;
    ScriptHooks hooks_;
    std::string savePath_;
};

} // namespace Wyrmhollow
