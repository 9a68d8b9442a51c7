#pragma once
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <string>

namespace Wyrmhollow {

struct ImageElement;
class TextElement;

// A HUD arrow at the screen border in the direction of a target seen from
// the hero, with the distance written beside it. Two looks: active and selected.
class DirectionMarker
{
public:
    DirectionMarker();
    ~DirectionMarker();
    DirectionMarker(const DirectionMarker&) = delete;
    DirectionMarker& operator=(const DirectionMarker&) = delete;

    void show();
    void setSelected(bool selected);
    void hide();
    void update(const Ogre::Quaternion& heroOrientation, const Ogre::Vector3& heroPosition,
                const Ogre::Vector3& targetPosition);
    // Places the marker for the angle (radians, -pi..pi) and distance on a
    // screen of the "ScreenWidth" x "ScreenHeight" settings.
    void place(float theta, int distance);

    // The angle of the target from the hero's forward axis, in -pi..pi.
    static float computeAngle(const Ogre::Quaternion& heroOrientation,
                              const Ogre::Vector3& heroPosition,
                              const Ogre::Vector3& targetPosition);
    // The distance rounded to whole units.
    static int computeDistance(const Ogre::Vector3& heroPosition,
                               const Ogre::Vector3& targetPosition);
    // The marker's top-left corner on a screen of the given size; a screen
    // without pixels gives the origin.
    static Ogre::Vector2 computePosition(float theta, int screenWidth, int screenHeight);
    // "999" below 1000, else kilo-units with one decimal ("1.5" for 1534).
    static std::string distanceText(int distance);

    const std::string& getActiveName() const { return activeName_; }
    const std::string& getSelectedName() const { return selectedName_; }
    const std::string& getTextName() const { return textName_; }

private:
    bool visible_ = false;
    bool selected_ = false;
    std::string activeName_;
    std::string selectedName_;
    std::string textName_;
    // The marker's own elements, made with it and never removed.
    ImageElement* activeElement_;
    ImageElement* selectedElement_;
    TextElement* textElement_;
};

} // namespace Wyrmhollow
