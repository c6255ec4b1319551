/*
 * Renders soft drop shadows. A path is filled white into a single-channel mask sized to what the
 * clip can show, and the mask is blurred with Stack Blur, one horizontal pass per row then one
 * vertical pass per column. The result is painted through the shadow colour. The blur keeps a ring
 * buffer of 2r+1 pixels and three running sums, so each output pixel costs the same at any radius.
 */
#include "gui_kit/KXDropShadow.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace
{
constexpr int minBlurRadius = 2;
constexpr int maxBlurRadius = 254;

// Stack Blur divides the weighted sum by (r + 1)^2 as a multiplication followed by a shift;
// these are the algorithm's published tables for r = 0 to 254.
constexpr std::array<std::uint16_t, maxBlurRadius + 1> stackBlurMultipliers { {
    512, 512, 456, 512, 328, 456, 335, 512, 405, 328, 271, 456, 388, 335, 292, 512,
    454, 405, 364, 328, 298, 271, 496, 456, 420, 388, 360, 335, 312, 292, 273, 512,
    482, 454, 428, 405, 383, 364, 345, 328, 312, 298, 284, 271, 259, 496, 475, 456,
    437, 420, 404, 388, 374, 360, 347, 335, 323, 312, 302, 292, 282, 273, 265, 512,
    497, 482, 468, 454, 441, 428, 417, 405, 394, 383, 373, 364, 354, 345, 337, 328,
    320, 312, 305, 298, 291, 284, 278, 271, 265, 259, 507, 496, 485, 475, 465, 456,
    446, 437, 428, 420, 412, 404, 396, 388, 381, 374, 367, 360, 354, 347, 341, 335,
    329, 323, 318, 312, 307, 302, 297, 292, 287, 282, 278, 273, 269, 265, 261, 512,
    505, 497, 489, 482, 475, 468, 461, 454, 447, 441, 435, 428, 422, 417, 411, 405,
    399, 394, 389, 383, 378, 373, 368, 364, 359, 354, 350, 345, 341, 337, 332, 328,
    324, 320, 316, 312, 309, 305, 301, 298, 294, 291, 287, 284, 281, 278, 274, 271,
    268, 265, 262, 259, 257, 507, 501, 496, 491, 485, 480, 475, 470, 465, 460, 456,
    451, 446, 442, 437, 433, 428, 424, 420, 416, 412, 408, 404, 400, 396, 392, 388,
    385, 381, 377, 374, 370, 367, 363, 360, 357, 354, 350, 347, 344, 341, 338, 335,
    332, 329, 326, 323, 320, 318, 315, 312, 310, 307, 304, 302, 299, 297, 294, 292,
    289, 287, 285, 282, 280, 278, 275, 273, 271, 269, 267, 265, 263, 261, 259,
} };

constexpr std::array<std::uint8_t, maxBlurRadius + 1> stackBlurShifts { {
      9,  11,  12,  13,  13,  14,  14,  15,  15,  15,  15,  16,  16,  16,  16,  17,
     17,  17,  17,  17,  17,  17,  18,  18,  18,  18,  18,  18,  18,  18,  18,  19,
     19,  19,  19,  19,  19,  19,  19,  19,  19,  19,  19,  19,  19,  20,  20,  20,
     20,  20,  20,  20,  20,  20,  20,  20,  20,  20,  20,  20,  20,  20,  20,  21,
     21,  21,  21,  21,  21,  21,  21,  21,  21,  21,  21,  21,  21,  21,  21,  21,
     21,  21,  21,  21,  21,  21,  21,  21,  21,  21,  22,  22,  22,  22,  22,  22,
     22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,
     22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  22,  23,
     23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,
     23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,
     23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,  23,
     23,  23,  23,  23,  23,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,
     24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,
     24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,
     24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,
     24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,  24,} };

/** One Stack Blur pass over a line of count pixels, stride bytes apart, written back in place.
    Pixels beyond either end repeat the edge pixel. Writing in place is safe because the pass
    reads up to r pixels ahead of where it writes and keeps the ones behind in its stack. */
void blurLine (std::uint8_t* line, int count, int stride, int r)
{
    // The ring buffer holds the window of 2r+1 pixels around the output pixel. The stack array is
    // sized for the largest radius, so r must already be clamped to at most maxBlurRadius.
    const int stackSize = 2 * r + 1;
    const int last = count - 1;
    const std::uint64_t multiplier = stackBlurMultipliers[(size_t) r];
    const int shift = stackBlurShifts[(size_t) r];

    std::array<std::uint8_t, 2 * maxBlurRadius + 1> stack;
    std::uint32_t sum = 0, sumIn = 0, sumOut = 0;

    // The left half of the window, r+1 slots up to the centre, is primed with the first pixel,
    // weighted 1 to r+1. Its plain total goes into sumOut.
    for (int i = 0; i <= r; ++i)
    {
        const std::uint8_t v = line[0];
        stack[(size_t) i] = v;
        sum += v * (std::uint32_t) (i + 1);
        sumOut += v;
    }

    // The right half is primed with pixels 1 to r, clamped at the last pixel, weighted r down to
    // 1, with totals in sumIn. For r = 2 the weights are 1, 2, 3, 2, 1, totalling 9, which is
    // (r+1)^2.
    for (int i = 1; i <= r; ++i)
    {
        const std::uint8_t v = line[std::min (i, last) * stride];
        stack[(size_t) (i + r)] = v;
        sum += v * (std::uint32_t) (r + 1 - i);
        sumIn += v;
    }

    // stackPointer is the centre slot. readIndex is the last pixel read into the window.
    int stackPointer = r;
    int readIndex = std::min (r, last);

    for (int x = 0; x < count; ++x)
    {
        // The multiplier is 64-bit, so the product with sum is formed in 64 bits before the shift.
        line[x * stride] = (std::uint8_t) ((sum * multiplier) >> shift);

        // Subtracting sumOut lowers the weight of every pixel left of centre, and of the centre,
        // by one.
        sum -= sumOut;

        // The oldest slot, r before the centre modulo stackSize, holds the leftmost pixel, which
        // now leaves the window.
        int oldest = stackPointer + stackSize - r;
        if (oldest >= stackSize)
            oldest -= stackSize;

        sumOut -= stack[(size_t) oldest];

        // Past the end, readIndex stays at last, so the edge pixel repeats.
        if (readIndex < last)
            ++readIndex;

        // The incoming pixel reuses the freed slot, and adding the whole of sumIn raises every
        // right-side weight by one.
        const std::uint8_t incoming = line[readIndex * stride];
        stack[(size_t) oldest] = incoming;
        sumIn += incoming;
        sum += sumIn;

        if (++stackPointer >= stackSize)
            stackPointer = 0;

        // The new centre pixel moves from the incoming total to the outgoing one, keeping the two
        // sums split at the centre.
        const std::uint8_t middle = stack[(size_t) stackPointer];
        sumOut += middle;
        sumIn -= middle;
    }
}

void stackBlur (juce::Image& mask, int radius)
{
    // Radii below 2, including 0 and negative ones, blur as radius 2, and those above 254 as 254,
    // keeping r inside both tables.
    const int r = std::clamp (radius, minBlurRadius, maxBlurRadius);
    const juce::Image::BitmapData pixels (mask, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
        blurLine (pixels.getLinePointer (y), pixels.width, pixels.pixelStride, r);

    // The vertical pass steps down a column by lineStride and runs on the rows already blurred, so
    // the two 1D passes combine into a 2D blur.
    for (int x = 0; x < pixels.width; ++x)
        blurLine (pixels.getPixelPointer (x, 0), pixels.height, pixels.lineStride, r);
}
} // namespace

void KXDropShadow::drawForPath (juce::Graphics& g, const juce::Path& path) const
{
    // A negative radius blurs like the smallest one and gets the smallest margin.
    const int margin = std::max (radius, 0) + 1;

    // Example: path bounds (10,10,20,20), offset (0,1) and radius 4 give margin 5, so the area is
    // (5,6,30,30), intersected with the clip grown by 5.
    const auto area = path.getBounds().getSmallestIntegerContainer().translated (offset.x, offset.y).expanded (margin)
                          .getIntersection (g.getClipBounds().expanded (margin));

    // An area with width or height of 2 or less draws nothing, and so does an empty intersection.
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return;

    // The mask starts cleared, so everything outside the path stays fully transparent.
    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);

    {
        // The mask's Graphics lives in its own scope, so it is destroyed before stackBlur opens
        // the mask's pixels.
        juce::Graphics maskContext (mask);
        maskContext.setColour (juce::Colours::white);
        // The path moves by the offset and then into mask coordinates, whose origin is the area's
        // top-left corner.
        maskContext.fillPath (path, juce::AffineTransform::translation ((float) (offset.x - area.getX()),
                                                                        (float) (offset.y - area.getY())));
    }

    stackBlur (mask, radius);

    g.setColour (colour);
    // The true argument makes the mask's level act as alpha for the current colour, so colour's
    // alpha scales the whole shadow.
    g.drawImageAt (mask, area.getX(), area.getY(), true);
}
