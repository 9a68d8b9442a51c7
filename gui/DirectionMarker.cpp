/*
 * Each marker owns two image elements and one text element in the GUI, all named with a counter
 * that runs for the whole program, and it removes them by those names when destroyed. show and
 * setSelected only set flags, and the elements follow those flags at the next place call; hide
 * acts on the elements at once. update turns the hero and target into an angle and a rounded
 * distance. place puts all three elements at a border point computed for the current screen size
 * and writes the distance text.
 */
#include "gui/DirectionMarker.h"

#include "core/SettingsStore.h"
#include "core/Utilities.h"
#include "gui/GUIManager.h"
#include "gui/ImageElement.h"
#include "gui/TextAlignment.h"
#include "gui/TextElement.h"

#include <OgreRenderWindow.h>
#include <OgreRoot.h>

#include <cmath>

namespace Wyrmhollow {

namespace {

unsigned markerCounter = 1; // never reset: markers after a restart get new names

const int MarkerSize = 32;
const int HalfMarker = 16;

// The screen the markers are laid out for: the settings, or the game
// window when the settings give a screen without pixels.
void screenSize(int& width, int& height)
{
    // Zero or negative settings fall through to the window size below.
    const SettingsStore& settings = SettingsStore::getSingleton();
    width = settings.getValue<int>("ScreenWidth");
    height = settings.getValue<int>("ScreenHeight");
    if (width > 0 && height > 0)
        return;
    // With no root or no window the size stays 0 x 0, and computePosition then returns the origin.
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    Ogre::RenderWindow* window = root ? root->getAutoCreatedWindow() : nullptr;
    width = window ? static_cast<int>(window->getWidth()) : 0;
    height = window ? static_cast<int>(window->getHeight()) : 0;
}

} // namespace

DirectionMarker::DirectionMarker()
{
    GUIManager& gui = GUIManager::getSingleton();
    // Post-increment, so the first marker gets "1" and element names such as "DirMarkActive1"; the
    // next marker gets "2".
    const std::string number = toString(static_cast<int>(markerCounter++));
    activeName_ = "DirMarkActive" + number;
    selectedName_ = "DirMarkSelected" + number;
    textName_ = "DirMarkText" + number;
    // Both pictures start hidden at the origin and stay so until place shows them.
    activeElement_ = gui.createImageElement(activeName_, "DirectionMarkerActive_GUI.png",
                                              Ogre::Vector2::ZERO, false);
    selectedElement_ = gui.createImageElement(selectedName_, "DirectionMarkerSelected_GUI.png",
                                                Ogre::Vector2::ZERO, false);
    textElement_ = gui.createTextElement(textName_, 12, "", Ogre::Vector2::ZERO, ALIGN_CENTER,
                                           Ogre::ColourValue::Black, -1);
}

// Marker names count up for the whole run, so a marker's elements would
// stay in the GUI after it is gone (one set more at every restart).
DirectionMarker::~DirectionMarker()
{
    // When the GUI manager is already gone there is nothing to remove the elements from, so the
    // names are left alone.
    GUIManager* gui = GUIManager::getSingletonPtr();
    if (!gui)
        return;
    gui->removeImageElement(activeName_);
    gui->removeImageElement(selectedName_);
    gui->removeTextElement(textName_);
}

void DirectionMarker::show()
{
    // The elements become visible only at the next place call, which reads this flag.
    visible_ = true;
}

void DirectionMarker::setSelected(bool selected)
{
    // Selecting or deselecting also shows the marker, so a selected marker can't stay hidden.
    visible_ = true;
    selected_ = selected;
}

void DirectionMarker::hide()
{
    visible_ = false;
    // The elements are hidden here at once, and the text is cleared, so an old distance is not
    // shown before the next place call.
    activeElement_->visible_ = false;
    selectedElement_->visible_ = false;
    textElement_->setText(Ogre::UTFString());
}

void DirectionMarker::update(const Ogre::Quaternion& heroOrientation,
                             const Ogre::Vector3& heroPosition,
                             const Ogre::Vector3& targetPosition)
{
    place(computeAngle(heroOrientation, heroPosition, targetPosition),
          computeDistance(heroPosition, targetPosition));
}

float DirectionMarker::computeAngle(const Ogre::Quaternion& heroOrientation,
                                    const Ogre::Vector3& heroPosition,
                                    const Ogre::Vector3& targetPosition)
{
    // The hero's forward axis is its orientation applied to +Z.
    const Ogre::Vector3 forward = heroOrientation * Ogre::Vector3::UNIT_Z;
    // This is the rotation that carries the forward axis onto the direction to the target.
    const Ogre::Quaternion turn =
        forward.getRotationTo(targetPosition - heroPosition, Ogre::Vector3::ZERO);
    // The negated yaw of that turn, in radians, is the angle place lays out by.
    return -turn.getYaw(true).valueRadians();
}

int DirectionMarker::computeDistance(const Ogre::Vector3& heroPosition,
                                     const Ogre::Vector3& targetPosition)
{
    // Adding 0.5 before truncation rounds to the nearest unit: 2.4 gives 2 and 2.6 gives 3.
    return static_cast<int>(std::fabs((targetPosition - heroPosition).length() + 0.5f));
}

Ogre::Vector2 DirectionMarker::computePosition(float theta, int width, int height)
{
    // This guard keeps the edge maths below from running on a screen with no pixels.
    if (width <= 0 || height <= 0)
        return Ogre::Vector2::ZERO;
    const float pi = Ogre::Math::PI;
    const float corner = std::atan(float(width / height));
    const float a = std::fabs(theta);
    const float halfW = float(width / 2), halfH = float(height / 2);
    float px, py;
    // The three branches split by the size of theta: near zero is the top edge, the middle range
    // is the side edges, and near pi is the bottom edge. For example, theta 0 on 800 x 600 gives
    // py 0 and px 400 - 16 = 384, so the marker is centred at the top.
    if (a <= corner) {
        py = 0.0f;
        const float s = theta > 0.0f ? 1.0f : -1.0f;
        px = halfW + s * float(height) * std::tan(a) - HalfMarker;
    } else if (a < pi - corner) {
        // A positive theta puts the marker on the right edge and a negative one on the left.
        px = theta >= 0.0f ? float(width - MarkerSize) : 0.0f;
        // Below a quarter turn the marker moves up from the middle, and beyond it the marker moves
        // down.
        const float s = a > pi / 2.0f ? 1.0f : -1.0f;
        py = halfH + s * float(width) * std::tan(std::fabs(pi / 2.0f - a)) - HalfMarker;
    } else {
        py = float(height - MarkerSize);
        px = halfW + float(height) * std::tan(std::fabs(pi - theta)) - HalfMarker;
    }
    // Clamping keeps the whole 32-pixel marker on screen whatever the branch gave.
    px = Ogre::Math::Clamp(px, 0.0f, float(width - MarkerSize));
    py = Ogre::Math::Clamp(py, 0.0f, float(height - MarkerSize));
    return Ogre::Vector2(px, py);
}

std::string DirectionMarker::distanceText(int distance)
{
    // For example, 999 gives "999" and 1534 gives "1" + "." + "5". The decimal is truncated, so
    // 1999 gives "1.9".
    if (distance < 1000)
        return toString(distance);
    return toString(distance / 1000) + "." + toString((distance % 1000) / 100);
}

void DirectionMarker::place(float theta, int distance)
{
    int width, height;
    screenSize(width, height);
    const Ogre::Vector2 corner = computePosition(theta, width, height);

    ImageElement* active = activeElement_;
    ImageElement* selected = selectedElement_;
    TextElement* text = textElement_;
    // Positions are written even while the marker is hidden, so a later show draws it at a current
    // place.
    active->position_ = corner;
    selected->position_ = corner;
    // The text sits 16 pixels right, under the marker's centre column, and 20 pixels down.
    text->position_ = corner + Ogre::Vector2(float(HalfMarker), 20.0f);

    if (!visible_) {
        active->visible_ = false;
        selected->visible_ = false;
        text->visible_ = false;
        return;
    }
    // Exactly one of the two pictures is shown, chosen by the selection flag.
    selected->visible_ = selected_;
    active->visible_ = !selected_;
    text->visible_ = true;
    text->setText(distanceText(distance));
}

} // namespace Wyrmhollow
