#include "foundation/KXPixels.h"

#include <cmath>

int KXPixels::nearest (float value)
{
    // The default floating-point rounding mode breaks ties toward the even neighbour.
    return static_cast<int> (std::nearbyint (value));
}

int KXPixels::nearest (float part, int size)
{
    return nearest (part * static_cast<float> (size));
}
