#include "tests/playthrough/ThirdPersonView.h"

#include <cmath>

namespace Wyrmhollow::Testing {

namespace {

const double Behind = 8.0;
const double Above = 7.0;
const double Pitch = 30.0 * M_PI / 180.0;
const double FieldOfView = 75.0 * M_PI / 180.0;

} // namespace

ThirdPersonView::ThirdPersonView(int width, int height)
    : centreX_(width / 2.0), centreY_(height / 2.0), focal_(height / 2.0 / std::tan(FieldOfView / 2))
{
}

// The camera's axis goes forward and down by the pitch: a place `forward`
// metres ahead of the camera (level) and `up` metres above it lies at
// `depth` along the axis and `raised` across it.
bool ThirdPersonView::screenOf(const Beside& place, double height, double& x, double& y) const
{
    const double forward = place.ahead + Behind;
    const double up = height - Above;
    const double depth = forward * std::cos(Pitch) - up * std::sin(Pitch);
    if (depth <= 0.1)
        return false;
    const double raised = forward * std::sin(Pitch) + up * std::cos(Pitch);
    x = centreX_ - focal_ * place.left / depth;
    y = centreY_ - focal_ * raised / depth;
    return true;
}

bool ThirdPersonView::placeOf(double x, double y, double height, Beside& place) const
{
    const double k = (centreY_ - y) / focal_;
    const double up = height - Above;
    const double below = std::sin(Pitch) - k * std::cos(Pitch);
    if (below <= 1e-6)
        return false;
    const double forward = -up * (std::cos(Pitch) + k * std::sin(Pitch)) / below;
    if (forward <= 0)
        return false;
    const double depth = forward * std::cos(Pitch) - up * std::sin(Pitch);
    place.ahead = forward - Behind;
    place.left = -(x - centreX_) * depth / focal_;
    return true;
}

} // namespace Wyrmhollow::Testing
