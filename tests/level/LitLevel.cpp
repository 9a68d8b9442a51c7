/*
 * Sets up the shipped suburb for the level tests. The constructor opens the window, captures the
 * Ogre log, aims the camera, builds the game's managers and loads the level files that the scripts
 * name. Tests then call startWorld to run the clock, frames to advance the game, and render before
 * reading pixels through pixelAt. At the end, errors gathers the matching lines of both logs. The
 * destructor takes down what the constructor and startWorld built.
 */
#include "tests/level/LitLevel.h"

#include "PlatformConfig.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "gui/GUIManager.h"
#include "gui/TextAlignment.h"
#include "scripting/ScriptManager.h"
#include "tests/graphics/FrameEvents.h"
#include "world/LevelLoader.h"
#include "world/WorldManager.h"

#include <Ogre.h>

namespace Wyrmhollow::Testing {

namespace {
// Where the camera hangs and what it looks at: the whole road from the
// houses of the north side to the front yards.
const Ogre::Vector3 CameraPosition(0, 95, 85);
const Ogre::Vector3 CameraTarget(0, 0, -5);
} // namespace

LitLevel::LitLevel() : ogre_(Width, Height)
{
    ogreLog_ = std::make_unique<LogCapture>("Ogre.log");
    ogre_.addCoreMedia();
    Ogre::Camera* camera = ogre_.camera();
    camera->setFarClipDistance(2000);
    Ogre::SceneNode* node = camera->getParentSceneNode();
    node->setPosition(CameraPosition);
    node->lookAt(CameraTarget, Ogre::Node::TS_WORLD);
    // The game's sky behind the level, as far away as the game sets it
    // (beyond the camera's far clip distance).
    ogre_.sceneManager()->setSkyBox(true, "DeferredDemo/SkyBox", 5000);

    // The managers take the camera and must exist before the script host is asked for the level
    // and content names below.
    game_ = std::make_unique<GameManagers>(camera);
    ScriptManager* scripts = ScriptManager::getSingleton();
    LevelLoader().load(scripts->callFunction<std::string>("GetCurrentLevel"),
                       scripts->callFunction<std::string>("GetCurrentContent"));
}

LitLevel::~LitLevel()
{
    // The game's managers are released before the GUI singleton is destroyed. ogre_, the first
    // member declared, is destroyed after ogreLog_, last of all.
    game_.reset();
    GUIManager::destroySingleton();
}

void LitLevel::startWorld(unsigned hour, unsigned minute)
{
    // The clock texts that the game's HUD holds.
    for (const char* name : {"clock", "speed"})
        GUIManager::getSingleton().createTextElement(name, 12, "", Ogre::Vector2(0, 0), ALIGN_LEFT,
                                                     Ogre::ColourValue::White, 0);
    WorldManager::getSingleton().start(0, hour, minute, 0);
    frames(5); // the world does its work on every fifth update
}

void LitLevel::frames(int count)
{
    for (int i = 0; i < count; ++i) {
        const Ogre::FrameEvent evt = frameOf(1.0f / 60.0f);
        ComponentManager::getSingleton().update(evt);
        ObjectManager::getSingleton().processDeferredDeletions(evt);
        WorldManager::getSingleton().update(evt);
    }
}

void LitLevel::render()
{
    ogre_.renderFrame();
    ogre_.renderFrame();
}

unsigned LitLevel::pixelAt(const Ogre::Vector3& world)
{
    Ogre::Camera* camera = ogre_.camera();
    // Brings the camera node up to date so that a position set since the last frame counts. The
    // projection divides by w, giving coordinates from -1 to 1. y is flipped because screen rows
    // grow downwards: ndc (0, 0) maps to pixel (400, 300), and ndc (0, 1) to row 0.
    camera->getParentSceneNode()->_update(true, false);
    const Ogre::Vector3 ndc = camera->getProjectionMatrix() * (camera->getViewMatrix() * world);
    return ogre_.pixel(int((ndc.x * 0.5f + 0.5f) * Width), int((0.5f - ndc.y * 0.5f) * Height));
}

void LitLevel::saveScreenshot(const std::string& name)
{
    ogre_.saveScreenshot(std::string(WH_RUN_DIR) + "/../tests/" + name);
}

std::vector<GameObject*> LitLevel::objectsInGroup(const std::string& group) const
{
    std::vector<GameObject*> found;
    // Objects without a mesh group are skipped. With no match the vector is empty.
    for (int id : ObjectManager::getSingleton().getObjectIds()) {
        GameObject* object = ObjectManager::getSingleton().findObject(id);
        if (object->attributeExists(AttrMeshGroup) &&
            object->getAttribute<std::string>(AttrMeshGroup) == group)
            found.push_back(object);
    }
    return found;
}

std::string LitLevel::errors()
{
    std::string found;
    // The Ogre log is matched on several spellings, the game log only on "ERROR". An empty result,
    // as the tests expect, means no line matched.
    for (const std::string& line : ogreLog_->lines())
        if (line.find("Error") != std::string::npos || line.find("error") != std::string::npos ||
            line.find("GLSL compile log") != std::string::npos ||
            line.find("EXCEPTION") != std::string::npos)
            found += line + "\n";
    for (const std::string& line : ogre_.gameLog().lines())
        if (line.find("ERROR") != std::string::npos)
            found += line + "\n";
    return found;
}

} // namespace Wyrmhollow::Testing
