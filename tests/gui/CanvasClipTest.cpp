// Clipping of canvas quads to the viewport, without any rendering.
#include "gui/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Wyrmhollow;

TEST(CanvasClip, CutsEachEdgeWithTextureCoordinatesInProportion)
{
    // Clip rectangle 0,0 - 200,100; a 20 x 10 quad over texture 0.2..0.4 x 0.5..0.7.
    struct Case
    {
        const char* edge;
        Canvas::PixelQuad in, out;
    };
    const Case cases[] = {
        {"inside", {50, 50, 70, 60, 0.2f, 0.5f, 0.4f, 0.7f}, {50, 50, 70, 60, 0.2f, 0.5f, 0.4f, 0.7f}},
        {"left", {-5, 50, 15, 60, 0.2f, 0.5f, 0.4f, 0.7f}, {0, 50, 15, 60, 0.25f, 0.5f, 0.4f, 0.7f}},
        {"top", {50, -5, 70, 5, 0.2f, 0.5f, 0.4f, 0.7f}, {50, 0, 70, 5, 0.2f, 0.6f, 0.4f, 0.7f}},
        {"right", {190, 50, 210, 60, 0.2f, 0.5f, 0.4f, 0.7f}, {190, 50, 200, 60, 0.2f, 0.5f, 0.3f, 0.7f}},
        {"bottom", {50, 95, 70, 105, 0.2f, 0.5f, 0.4f, 0.7f}, {50, 95, 70, 100, 0.2f, 0.5f, 0.4f, 0.6f}},
        {"corner", {-10, -5, 10, 5, 0.2f, 0.5f, 0.4f, 0.7f}, {0, 0, 10, 5, 0.3f, 0.6f, 0.4f, 0.7f}},
        {"both sides", {-20, 40, 220, 60, 0.0f, 0.0f, 1.0f, 1.0f},
         {0, 40, 200, 60, 1.0f / 12.0f, 0.0f, 11.0f / 12.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        Canvas::PixelQuad q = c.in;
        ASSERT_TRUE(Canvas::clipQuad(q, 0, 0, 200, 100)) << c.edge;
        EXPECT_EQ(q.left_, c.out.left_) << c.edge;
        EXPECT_EQ(q.top_, c.out.top_) << c.edge;
        EXPECT_EQ(q.right_, c.out.right_) << c.edge;
        EXPECT_EQ(q.bottom_, c.out.bottom_) << c.edge;
        EXPECT_NEAR(q.texLeft_, c.out.texLeft_, 1e-6f) << c.edge;
        EXPECT_NEAR(q.texTop_, c.out.texTop_, 1e-6f) << c.edge;
        EXPECT_NEAR(q.texRight_, c.out.texRight_, 1e-6f) << c.edge;
        EXPECT_NEAR(q.texBottom_, c.out.texBottom_, 1e-6f) << c.edge;
    }
}

TEST(CanvasClip, EmptyQuadsLeaveNothingAndNeverMakeNaN)
{
    const Canvas::PixelQuad cases[] = {
        {-4, 10, -4, 20, 0.0f, 0.0f, 1.0f, 1.0f},   // zero width on the left edge
        {10, 100, 20, 100, 0.0f, 0.0f, 1.0f, 1.0f}, // zero height on the bottom edge
        {0, 0, 0, 0, 0.0f, 0.0f, 1.0f, 1.0f},       // a point in the corner
        {-10, 10, 0, 20, 0.0f, 0.0f, 1.0f, 1.0f},   // ends exactly at the left edge
        {200, 10, 210, 20, 0.0f, 0.0f, 1.0f, 1.0f}, // starts exactly at the right edge
        {30, 10, 20, 20, 0.0f, 0.0f, 1.0f, 1.0f},   // inverted
    };
    for (const Canvas::PixelQuad& in : cases) {
        Canvas::PixelQuad q = in;
        EXPECT_FALSE(Canvas::clipQuad(q, 0, 0, 200, 100)) << in.left_ << "," << in.top_;
        EXPECT_FALSE(std::isnan(q.texLeft_) || std::isnan(q.texRight_) || std::isnan(q.texTop_) ||
                     std::isnan(q.texBottom_));
    }
}
