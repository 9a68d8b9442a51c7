/*
 * Tests PathManager's navigation graph generation from building footprints, each given as a
 * LayoutArea with outline vertices, triangle indices and inner and outer rectangles. The tests
 * cover merging overlapping areas, outline walls, path finding and line of sight around buildings,
 * ray casting, the logged phases, and saving and reloading the serialized graph. The
 * GenerationTest fixture answers script hooks from two flags and records each hook asked, fixes
 * the point spacing at 2, and saves the graph into a temporary folder. Its destructor tears down
 * the singletons. LevelGenerationTest adds a scene of mesh objects whose footprints come from a
 * layout mesh built by hand.
 */
#include "ai/AStarSearch.h"
#include "ai/PathContainer.h"
#include "ai/PathManager.h"
#include "ai/SegmentIntersection.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/GlobalSceneManager.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "tests/platform/TestFiles.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"

#include <OgreManualObject.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::TempFolder;

namespace {

// Takes the ground coordinates first and the height last; Ogre::Vector3 takes (x, y, z).
Ogre::Vector3 xz(float x, float z, float y = 0)
{
    return Ogre::Vector3(x, y, z);
}

// An L-shaped footprint: [0, 6] x [0, 2] and [0, 2] x [2, 6], moved by (x, z).
LayoutArea lShape(float x, float z)
{
    LayoutArea area;
    // The corners in outline order, so consecutive vertices form the six sides. The indices fan
    // four triangles out from vertex 0.
    const float corners[6][2] = {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}};
    for (const auto& c : corners)
        area.vertices.push_back(xz(c[0] + x, c[1] + z, 0.1f));
    area.indices = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5};
    // inner is the footprint's bounding rectangle, and outer is that rectangle grown by 1 on each
    // side.
    area.inner = Ogre::FloatRect(x, z, x + 6, z + 6);
    area.outer = Ogre::FloatRect(x - 1, z - 1, x + 7, z + 7);
    return area;
}

LayoutArea box(float x0, float z0, float x1, float z1)
{
    LayoutArea area;
    // Four corners in outline order and two triangles, with the same one-unit margin for outer.
    area.vertices = {xz(x0, z0, 0.1f), xz(x1, z0, 0.1f), xz(x1, z1, 0.1f), xz(x0, z1, 0.1f)};
    area.indices = {0, 1, 2, 0, 2, 3};
    area.inner = Ogre::FloatRect(x0, z0, x1, z1);
    area.outer = Ogre::FloatRect(x0 - 1, z0 - 1, x1 + 1, z1 + 1);
    return area;
}

std::string readFile(const std::filesystem::path& path)
{
    // Reads in binary mode so the serialized bytes come back unchanged.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Does the segment cross one of the outline sides of the footprint?
bool crossesOutline(const LayoutArea& area, const Ogre::Vector3& from, const Ogre::Vector3& to)
{
    const size_t n = area.vertices.size();
    Ogre::Vector3 crossing;
    // Side i runs from vertex i to vertex i + 1, and the last side wraps back to vertex 0.
    for (size_t i = 0; i < n; ++i)
        if (intersectSegments(from, to, area.vertices[i], area.vertices[(i + 1) % n], crossing,
                              true))
            return true;
    return false;
}

class GenerationTest : public ::testing::Test
{
protected:
    GenerationTest()
    {
        PathManager::ScriptHooks hooks;
        // Each hook name is recorded. "UsePathManager" is answered from usePathManager_ and every
        // other hook from hideBuildings_.
        hooks.askBool = [this](const std::string& hook) {
            asked_.push_back(hook);
            return hook == "UsePathManager" ? usePathManager_ : hideBuildings_;
        };
        hooks.pointSpacing = [](double) { return 2.0; };
        manager().setScriptHooks(hooks);
        // The graph is saved into the temporary folder, so every test starts without an existing
        // file.
        manager().setGraphSavePath((folder_ / "navimesh.serialized").string());
    }
    ~GenerationTest() override
    {
        PathManager::destroySingleton();
        ObjectManager::destroySingleton();
        ComponentManager::destroySingleton();
        NotificationService::destroySingleton();
        setGlobalSceneManager(nullptr);
    }

    static PathManager& manager() { return PathManager::getSingleton(); }

    Testing::HeadlessOgre ogre_;
    TempFolder folder_;
    bool usePathManager_ = true;
    bool hideBuildings_ = false;
    std::vector<std::string> asked_;
};

TEST_F(GenerationTest, OneBuildingGraphNeverLeadsThroughTheOutlineAndLoadsBack)
{
    const LayoutArea building = lShape(0, 0);
    manager().setUsePathManager(true);
    manager().generate({building}, {building.outer});
    Graph& graph = manager().getGraph();
    ASSERT_FALSE(graph.nodes_.empty());

    // No passable link crosses the outline, and the outline's six sides are walls.
    int walls = 0;
    for (const Graph::Edge& edge : graph.edges_) {
        if (!edge.passable) {
            ++walls;
            continue;
        }
        EXPECT_FALSE(crossesOutline(building, edge.first->position_, edge.second->position_))
            << "link " << edge.first->id_ << "-" << edge.second->id_;
    }
    // Exactly six non-passable edges, one for each outline side, and the layout graph holds the
    // same six.
    EXPECT_EQ(walls, 6);
    EXPECT_EQ(manager().getLayoutGraph().edges_.size(), 6u);

    // Paths between points around the building walk around it.
    const Ogre::Vector3 spots[] = {xz(4, 4), xz(-3, -3), xz(8, -1), xz(-1, 8), xz(9, 9), xz(3, 7)};
    PathContainer container(nullptr);
    for (const auto& from : spots) {
        for (const auto& to : spots) {
            // Each path must end exactly at the target point, and none of its legs may cross an
            // outline side.
            ASSERT_TRUE(manager().findPath(from, to, &container, 2));
            EXPECT_EQ(container.queryResult_, PathContainer::QueryResult::Found);
            EXPECT_EQ(container.path_.back(), to);
            for (size_t i = 0; i + 1 < container.path_.size(); ++i)
                EXPECT_FALSE(crossesOutline(building, container.path_[i], container.path_[i + 1]))
                    << "from (" << from.x << "," << from.z << ") to (" << to.x << "," << to.z
                    << ") leg " << i;
        }
    }
    EXPECT_TRUE(manager().hasLineOfSight(xz(8, 4), xz(4, 8))); // across the open corner
    // Both of these lines pass through the L's lower arm, which covers [0, 6] x [0, 2].
    EXPECT_FALSE(manager().hasLineOfSight(xz(-2, -1), xz(8, 9)));
    EXPECT_FALSE(manager().hasLineOfSight(xz(-2, 1), xz(8, 1)));
    EXPECT_TRUE(manager().hasLineOfSight(xz(4, 4), xz(8, 4)));

    // The saved file loads back into the same nodes.
    const std::string data = readFile(folder_ / "navimesh.serialized");
    Graph loaded;
    loaded.load(data);
    EXPECT_EQ(loaded.getNodeIds(), graph.getNodeIds());
    for (int id : graph.getNodeIds())
        EXPECT_EQ(loaded.getNode(id)->position_, graph.getNode(id)->position_);
}

TEST_F(GenerationTest, PhasesAreLoggedInOrder)
{
    // Generation writes its progress to the game log as it goes.
    manager().generate({lShape(0, 0)}, {lShape(0, 0).outer});
    const std::vector<std::string> lines = ogre_.gameLog().lines();
    const char* phases[] = {"Path: \tsplitting scene into areas...",
                            "Path: \tsplitting outdoor area into segments...",
                            "Path: \toptimizing segments... ",
                            "Path: \tcreating actual outdoor navigraph... ",
                            "Path: \tcreating inside area navigraphs..."};
    auto at = lines.begin();
    for (const char* phase : phases) {
        // Each search starts at the previous match, so the phases must appear in this order.
        at = std::find(at, lines.end(), phase);
        EXPECT_NE(at, lines.end()) << phase;
    }
    EXPECT_TRUE(ogre_.gameLog().contains("Path:         area count: 1"));
    // The L's outer rectangle (-1, -1, 7, 7) is 8 by 8, giving 64.
    EXPECT_TRUE(ogre_.gameLog().contains("Path:       largest area: 64"));
    EXPECT_TRUE(ogre_.gameLog().containsText("Path: \tNavigraph ready, total time "));
}

TEST_F(GenerationTest, ChainOfThreeAreasNeedsTwoPasses)
{
    // The first and the last overlap the middle one only; listed first, last,
    // middle, one pass joins the first two.
    std::vector<LayoutArea> areas{box(0, 0, 2, 2), box(6, 0, 8, 2), box(3, 0, 5, 2)};
    // splitAreas returns true when a pass merged something, and the third pass returns false
    // because nothing is left to merge.
    EXPECT_TRUE(manager().splitAreas(areas));
    EXPECT_EQ(areas.size(), 2u);
    EXPECT_TRUE(manager().splitAreas(areas));
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_FALSE(manager().splitAreas(areas));
    // The merged outer and inner rectangles are the unions of those of the three boxes.
    EXPECT_EQ(areas[0].outer, Ogre::FloatRect(-1, -1, 9, 3));
    EXPECT_EQ(areas[0].inner, Ogre::FloatRect(0, 0, 8, 2));
    // Three boxes of four vertices and six indices each.
    ASSERT_EQ(areas[0].vertices.size(), 12u);
    ASSERT_EQ(areas[0].indices.size(), 18u);
    // Indices still name the vertices of their own footprint.
    for (size_t t = 0; t < 18; t += 3)
        EXPECT_EQ(areas[0].indices[t] / 4, areas[0].indices[t + 2] / 4);
    // Indices 5, 11 and 17 end each footprint's second triangle at its vertex (x0, z1). The x0
    // values 0, 3 and 6 show the vertices ordered first, middle, last.
    EXPECT_EQ(areas[0].vertices[areas[0].indices[5]], xz(0, 2, 0.1f));
    EXPECT_EQ(areas[0].vertices[areas[0].indices[11]], xz(3, 2, 0.1f));
    EXPECT_EQ(areas[0].vertices[areas[0].indices[17]], xz(6, 2, 0.1f));

    // Touching at a side only (no positive overlap) does not merge.
    std::vector<LayoutArea> touching{box(0, 0, 2, 2), box(4, 0, 6, 2)};
    // The outer rectangles meet at x = 3 (the first ends at 3 and the second starts at 3), so
    // their overlap is zero.
    EXPECT_FALSE(manager().splitAreas(touching));
}

TEST_F(GenerationTest, CastRayStopsAtTheNearestWallOrAtTheGraphExtent)
{
    Graph graph;
    // Nodes are added straight into nodes_ with their ids, bypassing generation.
    auto add = [&graph](int id, float x, float z) {
        auto* node = new GraphNode(xz(x, z));
        node->id_ = id;
        graph.nodes_[id] = node;
    };
    // Walls run along x = 5 and x = 9 from z = -10 to z = 10, and node 4 at (-20, 0) stretches the
    // graph's extent to the left.
    add(0, 5, -10);
    add(1, 5, 10);
    add(2, 9, -10);
    add(3, 9, 10);
    add(4, -20, 0);
    graph.addEdge(0, 1, false);
    graph.addEdge(2, 3, false);
    Ogre::Vector3 end, start, finish;
    // Direction 1 reaches the x = 5 wall before the one at x = 9. start is that wall's first node.
    EXPECT_TRUE(manager().castRay(xz(0, 0), 1, graph, end, start, finish));
    EXPECT_FLOAT_EQ(end.x, 5);
    EXPECT_EQ(start, xz(5, -10));
    // With no wall to hit, directions 3 and 2 end at the graph's extent, at x = -20 and z = 10.
    EXPECT_FALSE(manager().castRay(xz(0, 0), 3, graph, end, start, finish));
    EXPECT_EQ(end, xz(-20, 0));
    EXPECT_FALSE(manager().castRay(xz(0, 0), 2, graph, end, start, finish));
    EXPECT_EQ(end, xz(0, 10));
}

TEST_F(GenerationTest, SwitchedOffByTheScriptsNothingIsGenerated)
{
    usePathManager_ = false;
    setGlobalSceneManager(ogre_.sceneManager());
    manager().init();
    EXPECT_TRUE(ogre_.gameLog().contains(
        "Path: USEPATHMANAGER set to false, navigraph will NOT be created"));
    // After the refusal no other hook is asked, nothing is saved and there is no graph to load.
    EXPECT_EQ(asked_, std::vector<std::string>{"UsePathManager"});
    EXPECT_FALSE(std::filesystem::exists(folder_ / "navimesh.serialized"));
    EXPECT_TRUE(manager().getGraph().nodes_.empty());
    EXPECT_FALSE(manager().load("navimesh.serialized"));
}

// Buildings of the scene: two huts sharing one layout, a fence that is not used.
class LevelGenerationTest : public GenerationTest
{
protected:
    LevelGenerationTest()
    {
        setGlobalSceneManager(ogre_.sceneManager());
        // A 2-by-2 square centred on the origin, saved as the mesh hut_plot.mesh. The log below
        // shows it being read as the layout for objects that use hut.mesh.
        Ogre::ManualObject* plot = ogre_.sceneManager()->createManualObject("plotMaker");
        plot->begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
        for (const auto& v : {xz(-1, -1), xz(1, -1), xz(1, 1), xz(-1, 1)})
            plot->position(v);
        plot->triangle(0, 2, 1);
        plot->triangle(0, 3, 2);
        plot->end();
        plot->convertToMesh("hut_plot.mesh");
        ogre_.sceneManager()->destroyManualObject(plot);

        ComponentManager::createSingleton({});
        // Two buildings and a fence, all scaled by 2 in x and z, so the buildings' footprints
        // cover [-2, 2] and [18, 22] in x.
        for (const auto& [group, position] :
             {std::make_pair("building", xz(0, 0, 3)), std::make_pair("fence", xz(40, 40)),
              std::make_pair("building", xz(20, 0))}) {
            GameObject* object = ObjectManager::getSingleton().createObject();
            object->setAttribute(AttrMeshGroup, std::string(group), false);
            object->setAttribute(AttrMeshName, std::string("hut.mesh"), false);
            object->setAttribute(AttrMeshVisible, true, false);
            object->setAttribute(AttrPosition, position, false);
            object->setAttribute(AttrScaling, Ogre::Vector3(2, 1, 2), false);
        }
    }
};

TEST_F(LevelGenerationTest, BuildingsLayoutsBecomeWallsAndTheFileIsReadAtTheNextStart)
{
    hideBuildings_ = true;
    manager().init();
    // HideBuildings is asked only after UsePathManager has said yes.
    EXPECT_EQ(asked_, (std::vector<std::string>{"UsePathManager", "HideBuildings"}));
    Testing::LogCapture& log = ogre_.gameLog();
    EXPECT_TRUE(log.contains("Path: PathManager::init called, generating navimesh..."));
    // The layout is read once and shared by both buildings: one layout, used twice, with 2 × 4 = 8
    // vertices. The fence adds none.
    EXPECT_EQ(log.count("Path: \tloading layout from hut_plot.mesh"), 1u);
    EXPECT_TRUE(log.contains("Path:        different layouts: 1"));
    EXPECT_TRUE(log.contains("Path:            total layouts: 2"));
    EXPECT_TRUE(log.contains("Path:       total vertex count: 8"));
    EXPECT_TRUE(log.contains("Path:         area count: 2"));
    // In creation order, object 0 is the first building and is hidden, while object 1, the fence,
    // stays visible.
    EXPECT_FALSE(ObjectManager::getSingleton().findObject(0)->getAttribute<bool>(AttrMeshVisible));
    EXPECT_TRUE(ObjectManager::getSingleton().findObject(1)->getAttribute<bool>(AttrMeshVisible));

    // The scaled footprints ([-2, 2] and [18, 22] in x) block sight.
    EXPECT_FALSE(manager().hasLineOfSight(xz(-5, 0), xz(5, 0)));
    EXPECT_FALSE(manager().hasLineOfSight(xz(15, 1), xz(25, 1)));
    // At z = 5 the line passes beside both footprints, which reach only up to z = 2.
    EXPECT_TRUE(manager().hasLineOfSight(xz(-5, 5), xz(25, 5)));
    // The graph generated in this run is not loaded again from the file.
    EXPECT_FALSE(manager().load("navimesh.serialized"));
    manager().init(); // once per run
    EXPECT_EQ(log.count("Path: PathManager::init called, generating navimesh..."), 1u);

    // The next start reads the file from the resources.
    const std::vector<int> ids = manager().getGraph().getNodeIds();
    // Destroying the singleton stands for the next start; manager() then hands out a new one.
    PathManager::destroySingleton();
    ogre_.addResourceLocation(folder_.path().string(), "FileSystem", "Kestrun");
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("Kestrun");
    EXPECT_TRUE(manager().load("navimesh.serialized"));
    EXPECT_EQ(manager().getGraph().getNodeIds(), ids);
    // A second load in the same run is refused.
    EXPECT_FALSE(manager().load("navimesh.serialized"));
}

TEST_F(LevelGenerationTest, DamagedGraphFileIsRefusedNamingIt)
{
    {
        // The inner block closes the stream, so the bytes are on disk before the resources are
        // read.
        std::ofstream out(folder_ / "navimesh.serialized", std::ios::binary);
        out << "\x05\x00\x00";
    }
    ogre_.addResourceLocation(folder_.path().string(), "FileSystem", "Kestrun");
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("Kestrun");
    try {
        manager().load("navimesh.serialized");
        FAIL() << "a damaged file was taken";
    } catch (const std::runtime_error& error) {
        // The error message names the file in double quotes.
        EXPECT_NE(std::string(error.what()).find("\"navimesh.serialized\""), std::string::npos)
            << error.what();
    }
    // A refused file leaves the manager uninitialised.
    EXPECT_FALSE(manager().isInitialised());
}

TEST_F(GenerationTest, NoBuildingsGiveAnEmptyGraphFile)
{
    setGlobalSceneManager(ogre_.sceneManager());
    ComponentManager::createSingleton({});
    manager().init();
    EXPECT_TRUE(manager().getGraph().nodes_.empty());
    // With no mesh objects the graph stays empty, and the saved file is eight zero bytes.
    EXPECT_EQ(readFile(folder_ / "navimesh.serialized"), std::string(8, '\0'));
}

} // namespace
