#pragma once
// Where the game's camera shows a place near the hero, and back: the hero's
// camera hangs 8 m behind and 7 m above the hero, looks 30 degrees down with
// a vertical field of view of 75 degrees, and follows the hero's turn.
// Places are relative to the hero: `ahead` along its facing, `left` across.

namespace Wyrmhollow::Testing {

struct Beside
{
    double ahead = 0;
    double left = 0;
};

class ThirdPersonView
{
public:
    // A window of that size (pixels) showing the hero's camera.
    ThirdPersonView(int width, int height);

    // The window's point that shows the place at `height` metres above the
    // hero's feet; false when it is behind the camera.
    bool screenOf(const Beside& place, double height, double& x, double& y) const;
    // The place at `height` shown at the window's point; false when that
    // point looks above the height's horizon.
    bool placeOf(double x, double y, double height, Beside& place) const;

    // The height above the hero's feet at which the game draws the floating
    // health texts of characters (measured from the hero's own).
    // The game places them 2.4 m up (the beacon's 2.0 m); the text's middle
    // stands a little higher.
    static constexpr double LabelHeight = 2.56;
    static constexpr double BeaconLabelHeight = 2.16;

private:
    double centreX_;
    double centreY_;
    double focal_;
};

} // namespace Wyrmhollow::Testing
