#pragma once

/** Whole pixels from the window's proportional sizes. Every bound of the window is rounded the
    same way, halves to the even neighbour, so that parts laid out by different panels and painted
    by different look-and-feels meet on the same pixel. */
struct KXPixels
{
    /** The nearest whole pixel to value; halves go to the even neighbour. */
    static int nearest (float value);

    /** The nearest whole pixel to the fraction part of size, the product taken in float. */
    static int nearest (float part, int size);
};
