#pragma once
#include "tests/support/TestLogs.h"

#include <memory>
#include <string>

namespace Ogre {
class DefaultHardwareBufferManager;
class Root;
class SceneManager;
} // namespace Ogre

namespace Wyrmhollow::Testing {

// Ogre without a render system or window: scene managers, nodes, meshes,
// entities, animation states, particles and ray queries work; textures,
// GPU programs, compositors and viewports do not. Also creates the program
// log "Wyrmhollow.log" (no file) and records what is written to it.
class HeadlessOgre
{
public:
    HeadlessOgre();
    ~HeadlessOgre();

    Ogre::Root* root() const { return root_; }
    // An octree scene manager named "SceneManager", created on first use.
    Ogre::SceneManager* sceneManager();
    // Everything written to "Wyrmhollow.log" since construction.
    LogCapture& gameLog() { return logs_.gameLog(); }
    // Adds a folder or Zip archive to a resource group (created in the global pool when new).
    void addResourceLocation(const std::string& location, const std::string& type,
                             const std::string& group = "Kestrun");

private:
    TestLogs logs_;
    Ogre::Root* root_ = nullptr;
    Ogre::DefaultHardwareBufferManager* bufferManager_ = nullptr;
    Ogre::SceneManager* sceneManager_ = nullptr;
};

} // namespace Wyrmhollow::Testing
