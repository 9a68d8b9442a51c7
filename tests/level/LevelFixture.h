#pragma once
// A headless level load: Ogre without a window, a script host with the given
// Lua, the spawn component, components that only record who joined them, and files written into
// the resource group "Kestrun".
#include "core/GameComponent.h"
#include "tests/platform/TestFiles.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/WorldFixture.h"

#include <map>
#include <string>
#include <vector>

namespace Wyrmhollow::Testing {

class RecordingComponent : public GameComponent
{
public:
    explicit RecordingComponent(const std::string& name) : GameComponent(name) {}
    void onObjectRegister(GameObject* object) override;
    void update(const Ogre::FrameEvent&) override {}
    std::vector<int> joined; // ids in order of registration
};

class LevelFixture
{
public:
    // `lua` becomes the script file "Level.out" (hooks such as "Create_Medkit").
    explicit LevelFixture(const std::string& lua = "");
    ~LevelFixture();
    LevelFixture(const LevelFixture&) = delete;
    LevelFixture& operator=(const LevelFixture&) = delete;

    // Writes the files into a new folder of the group "Kestrun".
    void addFiles(const std::map<std::string, std::string>& files);
    // Ids that joined the recording component of that name, in order
    // (Physics, SceneNode, Mesh, Light, Script).
    const std::vector<int>& joined(const std::string& component) const;
    // tostring() of a Lua expression.
    std::string lua(const std::string& expression);
    LogCapture& gameLog() { return ogre_.gameLog(); }

    QueuedRandom random;

private:
    HeadlessOgre ogre_;
    TempFolder folder_;
    int folders_ = 0;
    std::map<std::string, RecordingComponent*> components_;
};

} // namespace Wyrmhollow::Testing
