#pragma once

#include <iostream>

#include <juce_graphics/juce_graphics.h>

/** Writes the image as a PNG file, replacing any file of that name; reports a failure on stderr. */
inline bool writePngFile (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (stream.openedOk() && png.writeImageToStream (image, stream))
        return true;

    std::cerr << "could not write " << file.getFullPathName() << "\n";
    return false;
}
