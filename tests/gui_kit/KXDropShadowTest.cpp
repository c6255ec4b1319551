#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "gui_kit/KXDropShadow.h"

namespace
{
juce::Image canvas (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true);
}

juce::Path rectanglePath (float x, float y, float w, float h)
{
    juce::Path p;
    p.addRectangle (x, y, w, h);
    return p;
}

juce::Image shadowOf (const KXDropShadow& shadow, const juce::Path& path, int width, int height,
                      juce::Rectangle<int> clip = {})
{
    auto image = canvas (width, height);
    juce::Graphics g (image);
    if (!clip.isEmpty())
        g.reduceClipRegion (clip);
    shadow.drawForPath (g, path);
    return image;
}

int alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}

bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (alphaAt (image, x, y) != 0)
                return false;
    return true;
}

/** The blur as the published algorithm defines it, computed directly: a triangular weighted
    sum along rows, then along columns, edge pixels repeated, each pass rounded through the
    multiplier and shift of its radius. */
std::vector<int> referenceBlur (std::vector<int> mask, int w, int h, int r, int multiplier, int shift)
{
    auto pass = [&] (int count, int lines, auto index)
    {
        for (int line = 0; line < lines; ++line)
        {
            std::vector<int> out ((size_t) count);
            for (int i = 0; i < count; ++i)
            {
                long long sum = 0;
                for (int k = -r; k <= r; ++k)
                    sum += (long long) (r + 1 - std::abs (k)) *
                           mask[(size_t) index (line, std::clamp (i + k, 0, count - 1))];
                out[(size_t) i] = (int) ((sum * multiplier) >> shift);
            }
            for (int i = 0; i < count; ++i)
                mask[(size_t) index (line, i)] = out[(size_t) i];
        }
    };

    pass (w, h, [w] (int row, int x) { return row * w + x; });
    pass (h, w, [w] (int column, int y) { return y * w + column; });
    return mask;
}

/** Draws the shadow of an axis-aligned integer rectangle (a mask of exactly 0 and 255) in opaque
    white, and checks every pixel against the reference blur of that mask over the given area. */
void expectMatchesReference (int radius, juce::Rectangle<int> shape, juce::Rectangle<int> area, int blurRadius,
                             int multiplier, int shift, juce::Rectangle<int> clip = {})
{
    const KXDropShadow shadow{juce::Colours::white, radius, {}};
    const auto image = shadowOf (
        shadow,
        rectanglePath ((float) shape.getX(), (float) shape.getY(), (float) shape.getWidth(), (float) shape.getHeight()),
        120, 120, clip);

    std::vector<int> mask ((size_t) (area.getWidth() * area.getHeight()));
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            mask[(size_t) (y * area.getWidth() + x)] = shape.contains (area.getX() + x, area.getY() + y) ? 255 : 0;

    const auto expected = referenceBlur (mask, area.getWidth(), area.getHeight(), blurRadius, multiplier, shift);
    const auto visible = clip.isEmpty() ? area : area.getIntersection (clip);

    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
        {
            const int want = visible.contains (x, y)
                                 ? expected[(size_t) ((y - area.getY()) * area.getWidth() + (x - area.getX()))]
                                 : 0;
            ASSERT_NEAR (alphaAt (image, x, y), want, 1) << "radius " << radius << " at " << x << ", " << y;
        }
}
} // namespace

TEST (KXDropShadow, BlursLikeTheStackBlurDefinition)
{
    // Radius 1 blurs as 2 (multiplier 456, shift 12) over the shape grown by 2 on every side.
    expectMatchesReference (1, {40, 50, 9, 6}, {38, 48, 13, 10}, 2, 456, 12);
    // Radius 4: multiplier 328, shift 13, margin 5.
    expectMatchesReference (4, {30, 30, 20, 12}, {25, 25, 30, 22}, 4, 328, 13);
}

TEST (KXDropShadow, AreaIsCutToTheClipAndEdgesRepeat)
{
    // The clip (0, 0, 40, 120) plus the margin of 5 cuts the area at x = 45, through the shape:
    // the mask's last column is solid and is repeated past the edge, so the shadow stays dark
    // right up to the cut instead of fading.
    expectMatchesReference (4, {30, 30, 40, 12}, {25, 25, 20, 22}, 4, 328, 13, {0, 0, 40, 120});
}

TEST (KXDropShadow, NothingDrawnOutsideTheClip)
{
    const KXDropShadow shadow{juce::Colours::black, 5, {0, 1}};
    EXPECT_TRUE (isBlank (shadowOf (shadow, rectanglePath (80, 80, 20, 20), 120, 120, {0, 0, 50, 50})));

    // An empty path leaves the mask clear.
    EXPECT_TRUE (isBlank (shadowOf (shadow, juce::Path(), 120, 120)));
}

TEST (KXDropShadow, TinyPathWithSmallRadiusIsStillDrawn)
{
    // A 1 x 1 path with radius 1: a 5 x 5 area, blurred with r = 2.
    const KXDropShadow shadow{juce::Colours::white, 1, {}};
    const auto image = shadowOf (shadow, rectanglePath (20, 20, 1, 1), 60, 60);

    EXPECT_GT (alphaAt (image, 20, 20), 0);
    EXPECT_GT (alphaAt (image, 18, 20), 0);
    for (int y = 0; y < 60; ++y)
    {
        for (int x = 0; x < 60; ++x)
        {
            if (x < 18 || x > 22 || y < 18 || y > 22)
            {
                ASSERT_EQ (alphaAt (image, x, y), 0) << x << ", " << y;
            }
        }
    }
}

TEST (KXDropShadow, DarkestPixelIsTheColoursAlpha)
{
    const KXDropShadow shadow{juce::Colours::black.withAlpha ((juce::uint8) 0x40), 5, {}};
    const auto image = shadowOf (shadow, rectanglePath (20, 20, 100, 60), 140, 100);

    int darkest = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 140; ++x)
            darkest = std::max (darkest, alphaAt (image, x, y));

    EXPECT_NEAR (darkest, 0x40, 1);
    EXPECT_NEAR (alphaAt (image, 70, 50), 0x40, 1) << "far from the edges";
    EXPECT_EQ (image.getPixelAt (70, 50).getRed(), 0);

    // Across the left edge the shadow fades to nothing over about the radius.
    EXPECT_NEAR (alphaAt (image, 20, 50), 0x20, 6);
    EXPECT_LT (alphaAt (image, 17, 50), alphaAt (image, 20, 50));
    EXPECT_EQ (alphaAt (image, 14, 50), 0);
    for (int x = 14; x < 26; ++x)
        EXPECT_LE (alphaAt (image, x, 50), alphaAt (image, x + 1, 50)) << x;
}

TEST (KXDropShadow, OffsetMovesTheShadow)
{
    const auto path = rectanglePath (30, 30, 40, 20);
    const auto still = shadowOf ({juce::Colours::black, 5, {}}, path, 100, 100);
    const auto moved = shadowOf ({juce::Colours::black, 5, {0, 1}}, path, 100, 100);

    for (int y = 1; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ (moved.getPixelAt (x, y), still.getPixelAt (x, y - 1)) << x << ", " << y;
}

TEST (KXDropShadow, RadiusAbove254BlursAs254)
{
    const auto path = rectanglePath (300, 300, 100, 100);
    const auto at254 = shadowOf ({juce::Colours::black, 254, {}}, path, 700, 700);
    const auto at300 = shadowOf ({juce::Colours::black, 300, {}}, path, 700, 700);
    const auto at200 = shadowOf ({juce::Colours::black, 200, {}}, path, 700, 700);

    bool same = true, differs = false;
    for (int y = 0; y < 700; y += 3)
        for (int x = 0; x < 700; x += 3)
        {
            same = same && at254.getPixelAt (x, y) == at300.getPixelAt (x, y);
            differs = differs || at254.getPixelAt (x, y) != at200.getPixelAt (x, y);
        }

    EXPECT_TRUE (same);
    EXPECT_TRUE (differs);
    EXPECT_GT (alphaAt (at300, 350, 150), 0) << "a blur of 254 reaches 150 pixels out";
}
