// The texts and pictures of the menus, loading screens, end screens and HUD
// that the game loop makes, lays out and fills.
#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "core/SettingsStore.h"
#include "game/GameLoop.h"
#include "graphics/DeferredShadingSystem.h"
#include "graphics/PostProcessEffectManager.h"
#include "gui/GUIManager.h"
#include "gui/ImageElement.h"
#include "gui/LiveRankBox.h"
#include "gui/LogDisplayManager.h"
#include "gui/TextAlignment.h"
#include "gui/TextElement.h"

#include <OgreCamera.h>
#include <OgreColourValue.h>
#include <OgreRenderTarget.h>
#include <OgreRenderWindow.h>
#include <OgreSceneManager.h>
#include <OgreViewport.h>
#include <OgreVector.h>

#include <string>

namespace Wyrmhollow {

namespace {

// RGBA parts run from 0 to 1; TranslucentWhite's alpha of 0.76 draws the loading-screen texts
// partly transparent.
const Ogre::ColourValue White(1, 1, 1, 1);
const Ogre::ColourValue DarkRed(0.7f, 0, 0, 1);
const Ogre::ColourValue TranslucentWhite(1, 1, 1, 0.76f);

// Read from the settings at each call, so a later layout uses the current value rather than the
// one createGUI saw.
int screenWidth()
{
    return SettingsStore::getSingleton().getValue<int>("ScreenWidth");
}

int screenHeight()
{
    return SettingsStore::getSingleton().getValue<int>("ScreenHeight");
}

// GUI positions are float pixels; the integer layout arithmetic, where w / 2 truncates, is
// converted only here.
Ogre::Vector2 at(int x, int y)
{
    return Ogre::Vector2(static_cast<float>(x), static_cast<float>(y));
}

// The camera of a level belongs to its hero and goes with it. Back in the
// menu from a level that failed to load, or on the end screen of a game
// whose hero is gone (the world limits take whatever leaves them), the
// window's viewport is left without a camera and draws nothing more: the
// last picture would stay for good, and the screen that answers the keys
// would never be seen. The window shows the scene through the loop's own
// camera again.
void showLoopCamera(Ogre::RenderWindow* window, Ogre::SceneManager* scene)
{
    // There is nothing to repair without an open window that has at least one viewport, and a
    // scene.
    if (!window || window->isClosed() || window->getNumViewports() == 0 || !scene)
        return;
    Ogre::Viewport* viewport = window->getViewport(0);
    // Only a viewport that has lost its camera is replaced; a scene without the loop's camera is
    // left as it is.
    if (viewport->getCamera() || !scene->hasCamera("GameLoopCamera"))
        return;
    // The viewport whose camera went keeps a compositor chain that cannot be
    // used again: the window gets a new viewport, as at the first start.
    const Ogre::ColourValue background = viewport->getBackgroundColour();
    // The background colour is read before this call, since the call removes the viewport it
    // belongs to.
    window->removeAllViewports();
    Ogre::Camera* camera = scene->getCamera("GameLoopCamera");
    window->addViewport(camera)->setBackgroundColour(background);
    // The deferred shading gets the same camera, and the GUI is told to follow the window's
    // viewport, which is now the new one.
    DeferredShadingSystem::getSingleton().setCamera(camera);
    GUIManager::getSingleton().followWindowViewport();
}

} // namespace

// Creates every named text and image once, placed from the settings' screen size; the other
// methods find them by these names, so a renamed element must be renamed there too.
void GameLoop::createGUI()
{
    const int w = screenWidth();
    const int h = screenHeight();
    GUIManager& gui = *guiManager_;
    // Wraps createTextElement so that most calls can leave out maxWidth, which then passes -1.
    auto text = [&gui](const char* name, int size, const char* initial, Ogre::Vector2 position,
                       int alignment, const Ogre::ColourValue& colour, int maxWidth = -1) {
        gui.createTextElement(name, size, initial, position, alignment, colour, maxWidth);
    };
    text("fps", 12, "", at(20, 20), ALIGN_LEFT, White);
    // At 1280 x 720 the pause title sits at (640, 360) and its help 30 pixels above the bottom
    // edge, at y 690.
    text("pause", 20, "Game paused", at(w / 2, h / 2), ALIGN_CENTER, DarkRed);
    text("pausehelp", 16, "Press ESC to resume game or Q to quit", at(w / 2, h - 30), ALIGN_CENTER,
         DarkRed);
    // The four end-screen lines stack 30 pixels apart under the centre; showEndScreen replaces the
    // first with its title and fills the second and third.
    text("herodead1", 20, "You died!", at(w / 2, h / 2), ALIGN_CENTER, DarkRed);
    text("herodead2", 16, "", at(w / 2, h / 2 + 30), ALIGN_CENTER, DarkRed);
    text("herodead3", 16, "", at(w / 2, h / 2 + 60), ALIGN_CENTER, DarkRed);
    text("herodead4", 16, "Press ENTER to continue...", at(w / 2, h / 2 + 90), ALIGN_CENTER,
         DarkRed);
    text("playernametext", 20, "Enter your name", at(w / 2, 2 * h / 3), ALIGN_CENTER, DarkRed);
    // The typed name starts 60 pixels left of centre and is left-aligned, so it grows to the
    // right.
    text("playername", 20, "", at(w / 2 - 60, 2 * h / 3 + 20), ALIGN_LEFT, DarkRed);
    text("playernametooshort", 16, "Too short name!", at(w / 2, 2 * h / 3 + 50), ALIGN_CENTER,
         DarkRed);
    // Placed inside the 1280 x 720 area centred like the infoscreen picture below: on a 1920 x
    // 1080 screen this gives (320 + 653, 180 + 673) = (973, 853). The loading and ready texts
    // share the spot.
    const Ogre::Vector2 infoText = at((w - 1280) / 2 + 653, (h - 720) / 2 + 673);
    text("infoscreen_loading", 20, "Loading...", infoText, ALIGN_CENTER, TranslucentWhite);
    text("infoscreen_ready", 20, "Press any key to start game", infoText, ALIGN_CENTER,
         TranslucentWhite);
    text("mainmenu_servertext", 16, "[Querying version info]", at(w / 2, h - 20), ALIGN_CENTER,
         DarkRed);
    // The header name is left-aligned from x 20 and held to 130 pixels, and its points are
    // right-aligned at x 195, which keeps the two columns apart.
    text("liveranktext", 12, "", at(20, 58), ALIGN_LEFT, White);
    gui.getTextElement("liveranktext")->setMaxWidth(130);
    text("liveranktextpoint", 12, "", at(195, 58), ALIGN_RIGHT, White);
    // Each LiveRankBox slot gets one name row and one points row, 20 pixels apart from y 100, so
    // slot 3 sits at y 160. layoutHud and updateLiveRanking rebuild the names liverank0, liverank1
    // and so on the same way.
    for (int i = 0; i < LiveRankBox::Slots; ++i) {
        const std::string row = std::to_string(i);
        gui.createTextElement("liverank" + row, 12, "", at(20, 100 + 20 * i), ALIGN_LEFT, White, 130);
        gui.createTextElement("liverankpoints" + row, 12, "", at(195, 100 + 20 * i), ALIGN_RIGHT,
                              White, -1);
    }
    text("clock", 18, "", at(w - 100, 20), ALIGN_CENTER, White);
    text("speed", 12, "", at(w - 100, 40), ALIGN_CENTER, White);

    gui.createImageElement("highscore_background", "Highscore_GUI.png", at(11, 23), false);
    gui.createImageElement("credits", "logo_GUI.png", at(0, 0), false);
    // layoutMainMenu and layoutHud move it again, to half or to a third of the height.
    gui.createImageElement("crosshair", "crosshair_GUI.png", at(w / 2 - 16, h / 2), false);
    gui.createImageElement("menulogo", "logo_GUI.png", at((w - 400) / 2, h / 10), false);
    // Uses the same centring offset as the info text above.
    gui.createImageElement("infoscreen", "infoscreen_wide_GUI.png",
                           at((w - 1280) / 2, (h - 720) / 2), false);
}

// Sets the flag directly on the element found by name. The name is not checked here, so it must be
// one that createGUI made.
void GameLoop::setVisible(const std::string& text, bool visible)
{
    guiManager_->getTextElement(text)->visible_ = visible;
}

void GameLoop::setPictureVisible(const std::string& picture, bool visible)
{
    guiManager_->getImageElement(picture)->visible_ = visible;
}

void GameLoop::switchEffectsOff()
{
    PostProcessEffectManager::getSingleton().disableAllEffects();
}

void GameLoop::layoutMainMenu()
{
    switchEffectsOff();
    // The loading screen of a level that failed to load goes.
    setPictureVisible("infoscreen", false);
    setVisible("infoscreen_loading", false);
    setVisible("infoscreen_ready", false);
    showLoopCamera(window_, sceneManager_);
    ImageElement* crosshair = guiManager_->getImageElement("crosshair");
    // Re-placed at half the height, since layoutHud moves it to a third.
    crosshair->position_ = at(screenWidth() / 2 - 16, screenHeight() / 2);
    crosshair->visible_ = true;
    setPictureVisible("menulogo", true);
    setVisible("mainmenu_servertext", true);
}

void GameLoop::layoutHud()
{
    ImageElement* crosshair = guiManager_->getImageElement("crosshair");
    // In play the crosshair sits at a third of the height: on a 720-pixel-high screen that is y
    // 240, against 360 in the menu.
    crosshair->position_ = at(screenWidth() / 2 - 16, screenHeight() / 3);
    crosshair->visible_ = true;
    setPictureVisible("highscore_background", true);
    for (const char* name : {"clock", "speed", "fps"})
        setVisible(name, true);
    // Only the name rows are shown here; updateLiveRanking shows the points rows and the header
    // once a ranking is filled in.
    for (int i = 0; i < LiveRankBox::Slots; ++i)
        setVisible("liverank" + std::to_string(i), true);
}

void GameLoop::showCredits()
{
    ImageElement* credits = guiManager_->getImageElement("credits");
    credits->visible_ = true;
    // Centred from the image's own width: a 1280-wide screen and a 400-wide image give x 440. Its
    // top sits 20 pixels above the bottom edge.
    credits->position_.x = (static_cast<float>(screenWidth()) - credits->size_.x) * 0.5f;
    credits->position_.y = static_cast<float>(screenHeight() - 20);
}

void GameLoop::setServerText(const std::string& text)
{
    guiManager_->getTextElement("mainmenu_servertext")->setText(text);
}

void GameLoop::showEndScreen(const std::string& title)
{
    switchEffectsOff();
    showLoopCamera(window_, sceneManager_);
    LiveRankBox::Entry current, best;
    // -2 stays when no rank record is read, and EndScreenLines::compute receives it as it is.
    current.rank = -2;
    int points = 0;
    // Object 0 is taken as the hero; without it the rank stays at -2 and the points at 0.
    GameObject* hero = objectManager_->findObject(0);
    if (hero) {
        readRankRecord(*hero, current, best);
        if (hero->attributeExists(AttrTotalPoints))
            points = hero->getAttribute<int>(AttrTotalPoints);
    }
    const EndScreenLines lines = EndScreenLines::compute(current, best, points);
    // herodead4 keeps the fixed prompt set in createGUI.
    for (const char* name : {"herodead1", "herodead2", "herodead3", "herodead4"})
        setVisible(name, true);
    guiManager_->getTextElement("herodead1")->setText(title);
    guiManager_->getTextElement("herodead2")->setText(lines.first);
    guiManager_->getTextElement("herodead3")->setText(lines.second);
}

void GameLoop::updateHud()
{
    TextElement* fps = guiManager_->getTextElement("fps");
    // With the counter off, the text is emptied rather than hidden, so it draws nothing even
    // though layoutHud marked it visible.
    if (showFps_) {
        fps->visible_ = true;
        fps->setText("FPS: " + std::to_string(static_cast<int>(window_->getStatistics().lastFPS)));
    } else {
        fps->setText("");
    }
    LogDisplayManager::getSingleton()->update();
    GameObject* hero = objectManager_->findObject(0);
    // The flag is cleared before the ranking is rebuilt, so each change of the rank record redraws
    // the box once, not on every frame.
    if (hero && hero->attributeExists(AttrLiveRankUpdated) &&
        hero->getAttribute<bool>(AttrLiveRankUpdated)) {
        hero->setAttribute(AttrLiveRankUpdated, false, false);
        updateLiveRanking(hero);
    }
}

void GameLoop::updateLiveRanking(GameObject* hero)
{
    LiveRankBox::Entry current, best;
    std::vector<LiveRankBox::Entry> rows;
    // Stays -2 when the hero has no rank record, as in showEndScreen.
    current.rank = -2;
    readRankRecord(*hero, current, best, &rows);
    const LiveRankBox box = LiveRankBox::compute(
        current, best, rows, SettingsStore::getSingleton().getValue<std::string>("PlayerName"));
    for (int i = 0; i < LiveRankBox::Slots; ++i) {
        const std::string row = std::to_string(i);
        TextElement* text = guiManager_->getTextElement("liverank" + row);
        TextElement* points = guiManager_->getTextElement("liverankpoints" + row);
        text->setText(box.slots[i].text);
        points->setText(box.slots[i].points);
        // A slot's name and its points always share one colour.
        text->colour_ = points->colour_ = box.slots[i].colour;
        points->visible_ = true;
    }
    TextElement* header = guiManager_->getTextElement("liveranktext");
    TextElement* headerPoints = guiManager_->getTextElement("liveranktextpoint");
    header->setText(box.header);
    headerPoints->setText(box.headerPoints);
    header->visible_ = headerPoints->visible_ = true;
}

} // namespace Wyrmhollow
