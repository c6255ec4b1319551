#pragma once

#include <cstdint>

/** The kinds of popup message; the values are fixed. */
enum class KXPopupType : std::uint8_t
{
    presetSystemFailed = 0,
    presetLoadFailed = 1,
    presetSaveFailed = 2,
    newerVersion = 3,
    remixLoadFailed = 4,
    importFailed = 5,
    exportFailed = 6,
    exportFileFailed = 7,
    factoryInstallFailed = 8,
    exporting = 9,
    importing = 10,
    confirmReplace = 11,
    confirmOverwrite = 12
};
