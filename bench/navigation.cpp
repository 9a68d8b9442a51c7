// Figures for navigation: A* against Boost Graph's astar_search on the same
// graph, path queries with line-of-sight pruning, line-of-sight tests, graph
// file loading and graph generation; and A* against Boost on the graph the
// game generates over the shipped level when a game is started (that part
// needs an X display with a 24-bit screen, e.g. under xvfb-run, and is
// skipped without one).
//
// "--load-once FILE" is the graph load as the game makes it, alone in a
// process: the bench runs itself so for the figures of a first load.
#include "ai/AStarSearch.h"
#include "ai/PathContainer.h"
#include "ai/PathManager.h"
#include "game/GameWiring.h"
#include "tests/game/GameLoopFixture.h"
#include "tests/platform/TestFiles.h"

#include <OgreLog.h>
#include <OgreLogManager.h>

#include <sys/resource.h>
#include <unistd.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace Wyrmhollow;

namespace {

using Clock = std::chrono::steady_clock;

double microseconds(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * (values.size() - 1))];
}

// Counts the A* expansions from the "Cycles" lines.
class CycleCounter : public Ogre::LogListener
{
public:
    long last = 0;
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool,
                       const Ogre::String&, bool&) override
    {
        const size_t colon = message.rfind(": ");
        if (message.compare(0, 12, "Path: Cycles") == 0 && colon != std::string::npos)
            last = std::stol(message.substr(colon + 2));
    }
};

// A square grid of nodes 1 apart with links to the eight neighbours; about a
// fifth of the cells are left out, and short walls are scattered among them.
void buildGrid(Graph& graph, int side, int walls, std::mt19937& random)
{
    std::vector<int> idAt(static_cast<size_t>(side * side), -1);
    int id = 0;
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z) {
            if (random() % 5 == 0 && x > 0 && z > 0)
                continue;
            auto* node = new GraphNode(Ogre::Vector3(static_cast<float>(x), 0, static_cast<float>(z)));
            node->id_ = id;
            graph.nodes_[id] = node;
            idAt[static_cast<size_t>(x * side + z)] = id++;
        }
    graph.invalidateWalls();
    const int steps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z) {
            const int a = idAt[static_cast<size_t>(x * side + z)];
            if (a < 0)
                continue;
            for (const auto& s : steps) {
                const int nx = x + s[0], nz = z + s[1];
                if (nx >= side || nz < 0 || nz >= side)
                    continue;
                const int b = idAt[static_cast<size_t>(nx * side + nz)];
                if (b >= 0)
                    graph.addEdge(a, b, true);
            }
        }
    std::uniform_real_distribution<float> where(0, static_cast<float>(side));
    for (int w = 0; w < walls; ++w) {
        const Ogre::Vector3 start(where(random) + 0.5f, 0, where(random) + 0.5f);
        const int a = id++, b = id++;
        auto* first = new GraphNode(start);
        first->id_ = a;
        auto* second = new GraphNode(start + Ogre::Vector3(w % 2 ? 1.5f : 0, 0, w % 2 ? 0 : 1.5f));
        second->id_ = b;
        graph.nodes_[a] = first;
        graph.nodes_[b] = second;
        graph.invalidateWalls();
        graph.addEdge(a, b, false);
    }
}

using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS,
                                         boost::no_property,
                                         boost::property<boost::edge_weight_t, double>>;
using Vertex = boost::graph_traits<BoostGraph>::vertex_descriptor;

struct FoundGoal
{
};

struct GoalVisitor : boost::default_astar_visitor
{
    Vertex goal;
    long* expanded;
    void examine_vertex(Vertex v, const BoostGraph&)
    {
        ++*expanded;
        if (v == goal)
            throw FoundGoal();
    }
};

struct EuclidToGoal : boost::astar_heuristic<BoostGraph, double>
{
    const std::vector<Ogre::Vector3>* positions;
    Vertex goal;
    double operator()(Vertex v) const
    {
        return static_cast<double>((*positions)[v].distance((*positions)[goal]));
    }
};

void compareAStar(const char* name, Graph& graph, std::mt19937& random, CycleCounter& counter)
{
    // Boost needs dense vertex numbers: ids map to positions in getNodeIds.
    const std::vector<int> ids = graph.getNodeIds();
    std::map<int, size_t> index;
    std::vector<Ogre::Vector3> positions;
    for (size_t i = 0; i < ids.size(); ++i) {
        index[ids[i]] = i;
        positions.push_back(graph.getNode(ids[i])->position_);
    }
    // An end merged into another node is searched as that node.
    auto vertexOf = [&](const GraphNode* end) { return index.at(graph.getNode(end->id_)->id_); };
    BoostGraph boostGraph(ids.size());
    for (const Graph::Edge& edge : graph.edges_)
        boost::add_edge(vertexOf(edge.first), vertexOf(edge.second), edge.cost, boostGraph);

    std::vector<int> navigable;
    for (int id : ids)
        if (graph.getNode(id)->navigable_)
            navigable.push_back(id);
    std::uniform_int_distribution<size_t> pick(0, navigable.size() - 1);
    std::vector<double> ours, theirs, ratios;
    double ourExpansions = 0, theirExpansions = 0;
    int found = 0, countsDiffer = 0, pathsDiffer = 0, lengthsDiffer = 0;
    const int queries = 300;
    std::vector<Vertex> predecessors(ids.size());
    std::vector<double> distances(ids.size());
    for (int q = 0; q < queries; ++q) {
        const int from = navigable[pick(random)], to = navigable[pick(random)];
        std::vector<int> path;
        long ourCount = 0;
        auto runOurs = [&] {
            const auto start = Clock::now();
            path = AStarSearch<Vector3EuclidDistanceHeuristic>(graph).search(from, to);
            ours.push_back(microseconds(start));
            ourCount = path.empty() ? 0 : counter.last;
        };
        long expanded = 0;
        const Vertex source = index[to], goal = index[from];
        auto runBoost = [&] {
            GoalVisitor visitor;
            visitor.goal = goal;
            visitor.expanded = &expanded;
            EuclidToGoal heuristic;
            heuristic.positions = &positions;
            heuristic.goal = goal;
            const auto start = Clock::now();
            try {
                boost::astar_search(boostGraph, source, heuristic,
                                    boost::visitor(visitor)
                                        .predecessor_map(&predecessors[0])
                                        .distance_map(&distances[0]));
            } catch (const FoundGoal&) {
            }
            theirs.push_back(microseconds(start));
        };
        // In turn, so that neither search always finds the caches as the
        // other left them.
        if (q % 2 == 0) {
            runOurs();
            runBoost();
        } else {
            runBoost();
            runOurs();
        }
        ratios.push_back(ours.back() / theirs.back());
        if (path.empty())
            continue;
        ++found;
        ourExpansions += static_cast<double>(ourCount);
        theirExpansions += static_cast<double>(expanded);

        // Boost's search also runs from `to`, so its predecessors lead from
        // `from` to `to` in walking order.
        std::vector<int> theirPath{from};
        for (Vertex v = index[from]; v != index[to] && theirPath.size() <= ids.size();) {
            v = predecessors[v];
            theirPath.push_back(ids[v]);
        }
        countsDiffer += expanded != ourCount;
        double length = 0;
        for (size_t i = 0; i + 1 < path.size(); ++i)
            length += graph.getNode(path[i])->neighbours_.at(graph.getNode(path[i + 1]));
        if (theirPath != path) {
            ++pathsDiffer;
            lengthsDiffer += std::abs(length - distances[index[from]]) > 1e-9;
        }
    }
    std::printf("%s: %zu nodes, %zu records, %d of %d queries connected\n", name, ids.size(),
                graph.edges_.size(), found, queries);
    std::printf("  A* ours  : median %8.1f us  p95 %8.1f us  %8.0f expansions/query\n",
                percentile(ours, 0.5), percentile(ours, 0.95), ourExpansions / std::max(found, 1));
    std::printf("  A* Boost : median %8.1f us  p95 %8.1f us  %8.0f expansions/query\n",
                percentile(theirs, 0.5), percentile(theirs, 0.95),
                theirExpansions / std::max(found, 1));
    std::printf("  A* ours / Boost, per query (run in turn, each first in every other query): "
                "median %.2f, quartiles %.2f-%.2f\n",
                percentile(ratios, 0.5), percentile(ratios, 0.25), percentile(ratios, 0.75));
    // Both searches pop the smallest f first but settle equal f differently
    // (ours by the open heap's own order, Boost's by its four-ary heap with
    // decrease-key), so among paths of equal length they may find different
    // ones and stop after a different number of expansions.
    std::printf("  A* total expansions ours %.0f, Boost %.0f; queries with another expansion "
                "count %d, another path of equal length %d, a path of other length %d\n",
                ourExpansions, theirExpansions, countsDiffer, pathsDiffer - lengthsDiffer,
                lengthsDiffer);
}

void pathQueries(Graph& graph, std::mt19937& random)
{
    PathManager& manager = PathManager::getSingleton();
    manager.setUsePathManager(true);
    manager.getGraph() = graph;
    Graph& copy = manager.getGraph();
    std::uniform_real_distribution<float> where(0, 70);
    PathContainer container(nullptr);
    std::vector<double> times, nearest, search, prune, smooth;
    for (int q = 0; q < 300; ++q) {
        const Ogre::Vector3 from(where(random), 0, where(random)), to(where(random), 0, where(random));
        auto start = Clock::now();
        manager.findPath(from, to, &container, 2);
        times.push_back(microseconds(start));

        // The same query again, step by step, for where the time goes.
        start = Clock::now();
        int fromId = 0, toId = 0;
        try {
            fromId = copy.findNearestNodeWithLOS(from);
            toId = copy.findNearestNodeWithLOS(to);
        } catch (const std::exception&) {
            continue; // no visible node: findPath failed too
        }
        nearest.push_back(microseconds(start));
        start = Clock::now();
        const std::vector<int> ids =
            AStarSearch<Vector3EuclidDistanceHeuristic>(copy).search(fromId, toId);
        std::vector<Ogre::Vector3> points = manager.buildWayPoints(ids, from, to);
        search.push_back(microseconds(start));
        start = Clock::now();
        manager.prunePath(points);
        prune.push_back(microseconds(start));
        start = Clock::now();
        manager.smoothPath(points, -1);
        smooth.push_back(microseconds(start));
    }
    std::printf("  findPath (pruned and smoothed): p50 %8.1f us  p95 %8.1f us\n",
                percentile(times, 0.5), percentile(times, 0.95));
    std::printf("    of which (p50 / p95 us): nearest visible nodes %.1f / %.1f, search %.1f / %.1f, "
                "pruning %.1f / %.1f, smoothing %.1f / %.1f\n",
                percentile(nearest, 0.5), percentile(nearest, 0.95), percentile(search, 0.5),
                percentile(search, 0.95), percentile(prune, 0.5), percentile(prune, 0.95),
                percentile(smooth, 0.5), percentile(smooth, 0.95));

    const auto start = Clock::now();
    long clear = 0;
    const int tests = 20000;
    for (int t = 0; t < tests; ++t)
        clear += manager.hasLineOfSight(Ogre::Vector3(where(random), 0, where(random)),
                                        Ogre::Vector3(where(random), 0, where(random)));
    const double seconds = microseconds(start) / 1e6;
    std::printf("  line of sight: %.0f tests/s against %zu walls (%ld clear)\n", tests / seconds,
                manager.getGraph().walls_.size(), clear);
}

// Processor time of this thread: what a load costs without the waits of a
// busy machine.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The graph file read whole into memory and loaded, as the game reads it at
// level start.
void loadFile(Graph& graph, const std::string& file)
{
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::string data(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    graph.load(data);
}

// One load timed in a process that has loaded no graph before: what the game
// pays at level start. Prints wall and processor milliseconds and the page
// faults of the load.
int loadOnce(const std::string& file)
{
    const long faults = pageFaults();
    const double cpuStart = threadMilliseconds();
    const auto start = Clock::now();
    Graph graph;
    loadFile(graph, file);
    const double ms = microseconds(start) / 1000;
    std::printf("%.4f %.4f %ld\n", ms, threadMilliseconds() - cpuStart, pageFaults() - faults);
    return 0;
}

struct LoadTime
{
    double ms = 0, cpu = 0;
    long faults = 0;
};

// A first load: this program with "--load-once" in a process of its own.
LoadTime loadInFreshProcess(const std::string& file)
{
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    const std::string command = "'" + std::string(self, static_cast<size_t>(length)) +
                                "' --load-once '" + file + "'";
    LoadTime time;
    if (FILE* child = popen(command.c_str(), "r")) {
        if (std::fscanf(child, "%lf %lf %ld", &time.ms, &time.cpu, &time.faults) != 3)
            time = {};
        pclose(child);
    }
    return time;
}

// Graph files written by Graph::save, loaded as the game loads them: read
// from the file, with the allocator the game has. The first load is taken in
// fresh processes (the game loads its graph once per run), the sizes in turn;
// the later loads run one after another in this process.
void loadTimes(std::mt19937& random)
{
    Wyrmhollow::Testing::TempFolder folder;
    const int sides[] = {41, 58, 82};
    std::vector<std::string> files;
    std::vector<size_t> links;
    for (int side : sides) {
        Graph graph;
        buildGrid(graph, side, 0, random);
        files.push_back((folder / ("graph" + std::to_string(side) + ".bin")).string());
        graph.save(files.back());
        links.push_back(graph.edges_.size());
    }
    const int processes = 7, laterLoads = 5;
    std::vector<std::vector<LoadTime>> firsts(files.size());
    for (int run = 0; run < processes; ++run)
        for (size_t i = 0; i < files.size(); ++i)
            firsts[i].push_back(loadInFreshProcess(files[i]));
    auto median = [](const std::vector<LoadTime>& times, double LoadTime::*field) {
        std::vector<double> values;
        for (const LoadTime& time : times)
            values.push_back(time.*field);
        return percentile(values, 0.5);
    };
    std::vector<double> firstMedians, laterMedians;
    for (size_t i = 0; i < files.size(); ++i) {
        std::vector<LoadTime> later;
        for (int r = 0; r < laterLoads; ++r) {
            Graph loaded;
            LoadTime time;
            const long faults = pageFaults();
            const double cpuStart = threadMilliseconds();
            const auto start = Clock::now();
            loadFile(loaded, files[i]);
            time.ms = microseconds(start) / 1000;
            time.cpu = threadMilliseconds() - cpuStart;
            time.faults = pageFaults() - faults;
            later.push_back(time);
        }
        std::vector<double> firstFaults, laterFaults;
        for (const LoadTime& time : firsts[i])
            firstFaults.push_back(static_cast<double>(time.faults));
        for (const LoadTime& time : later)
            laterFaults.push_back(static_cast<double>(time.faults));
        firstMedians.push_back(median(firsts[i], &LoadTime::ms));
        laterMedians.push_back(median(later, &LoadTime::ms));
        std::printf("  load from the file: %6zu links  first load %8.2f ms, processor %8.2f ms "
                    "(%.0f page faults; medians of %d processes)  later loads %8.2f ms, processor "
                    "%8.2f ms (%.0f page faults; medians of %d)\n",
                    links[i], firstMedians.back(), median(firsts[i], &LoadTime::cpu),
                    percentile(firstFaults, 0.5), processes, laterMedians.back(),
                    median(later, &LoadTime::cpu), percentile(laterFaults, 0.5), laterLoads);
    }
    std::printf("  load: largest / middle graph, first load %.2f, later loads %.2f\n",
                firstMedians[2] / firstMedians[1], laterMedians[2] / laterMedians[1]);
}

void generationTimes()
{
    PathManager::ScriptHooks hooks;
    hooks.askBool = [](const std::string&) { return true; };
    hooks.pointSpacing = [](double) { return 2.0; };
    for (int perSide : {2, 3, 4}) {
        PathManager::destroySingleton();
        PathManager& manager = PathManager::getSingleton();
        manager.setScriptHooks(hooks);
        manager.setGraphSavePath("/dev/null");
        std::vector<LayoutArea> areas;
        std::vector<Ogre::FloatRect> obstacles;
        for (int i = 0; i < perSide; ++i)
            for (int j = 0; j < perSide; ++j) {
                const float x = i * 20.0f, z = j * 20.0f;
                LayoutArea area;
                area.vertices = {Ogre::Vector3(x, 0.1f, z), Ogre::Vector3(x + 6, 0.1f, z),
                                 Ogre::Vector3(x + 6, 0.1f, z + 4), Ogre::Vector3(x, 0.1f, z + 4)};
                area.indices = {0, 1, 2, 0, 2, 3};
                area.inner = Ogre::FloatRect(x, z, x + 6, z + 4);
                area.outer = Ogre::FloatRect(x - 1, z - 1, x + 7, z + 5);
                obstacles.push_back(area.outer);
                areas.push_back(area);
            }
        const auto start = Clock::now();
        manager.generate(areas, obstacles);
        std::printf("  generation: %2d buildings  %8.1f ms  -> %zu nodes, %zu records\n",
                    perSide * perSide, microseconds(start) / 1000, manager.getGraph().nodes_.size(),
                    manager.getGraph().edges_.size());
    }
}

// Prints the phase lines of the last generation.
class PhaseLines : public Ogre::LogListener
{
public:
    std::vector<std::string> lines;
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool,
                       const Ogre::String&, bool&) override
    {
        if (message.find("total time") != std::string::npos)
            lines.push_back(message);
    }
};

// A* against Boost on the graph the game generates over the shipped level:
// a game started from the menu as a player starts it, with its own logs.
void compareOnShippedLevel(std::mt19937& random)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || !Testing::WindowedOgre::displayTakesConnections(10)) {
        std::printf("shipped level: skipped, no X display (run the bench under xvfb-run)\n");
        return;
    }
    Testing::GameLoopFixture game;
    game.playUntilRunning();
    CycleCounter counter;
    Ogre::Log* gameLog = Ogre::LogManager::getSingleton().getLog("Wyrmhollow.log");
    gameLog->addListener(&counter);
    Graph graph = PathManager::getSingleton().getGraph();
    compareAStar("shipped level, generated graph", graph, random, counter);
    gameLog->removeListener(&counter);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--load-once") == 0)
        return loadOnce(argv[2]);
    auto* logs = new Ogre::LogManager();
    logs->createLog("Ogre.log", true, false, true);
    Ogre::Log* gameLog = logs->createLog("Wyrmhollow.log", false, false, true);
    CycleCounter counter;
    gameLog->addListener(&counter);

    std::mt19937 random(2024);
    Graph grid;
    buildGrid(grid, 80, 400, random);
    compareAStar("grid graph", grid, random, counter);
    pathQueries(grid, random);
    loadTimes(random);

    PhaseLines phases;
    gameLog->addListener(&phases);
    generationTimes();
    std::printf("  phases of the last generation:\n");
    for (const std::string& line : phases.lines)
        if (&line >= &phases.lines[phases.lines.size() - 6])
            std::printf("    %s\n", line.c_str());
    gameLog->removeListener(&phases);
    gameLog->removeListener(&counter);
    PathManager::destroySingleton();
    delete logs;

    installGameWiring();
    compareOnShippedLevel(random);
    return 0;
}
