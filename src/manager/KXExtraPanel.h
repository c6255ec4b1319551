#pragma once

/** Which extra panel covers the main controls of the window. */
enum class KXExtraPanel : int
{
    none = 0,
    info = 1,
    settings = 2
};
