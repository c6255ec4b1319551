#pragma once

namespace KXTest
{
/** Sends a press and a release of a key, named by its X key symbol, to a shown window of this
    process through the display server, as a keyboard would: the framework then sees the key
    held and released (the state buttons ask about their shortcuts), not only a typed key. The
    window needs no keyboard focus. False when there is no display to send through. */
bool sendSystemKeyStroke (void* nativeWindow, unsigned long keySymbol);
} // namespace KXTest
