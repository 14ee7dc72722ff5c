#pragma once
// The colour every deviation display gives a point: the scale's colour of its signed deviation
// (narrowed to float) for the display's tolerance and range, or the display's grey where nothing
// was measured; every channel then brightened by the display's factor (BrightenChannel). A
// brightness of 1 leaves the channels as the scale gives them. Defined here so that the displays'
// loops over millions of points inline it.

#include <cstdint>

#include "primitives/colour/brightenchannel.h"
#include "primitives/colour/cinspectioncolouring.h"

struct stDeviationColour
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const stDeviationColour&) const = default;
};

// How one display shows deviations.
struct stDeviationShading
{
    const cInspectionColouring* scale = nullptr;
    double tolerance = 0;
    double range = 0; // where the scale reaches its last colour
    std::uint8_t grey = 50;
    float brightness = 1.0f;
};

inline stDeviationColour DeviationColour(const stDeviationShading& shading, bool measured, float deviation)
{
    stDeviationColour colour{shading.grey, shading.grey, shading.grey};
    if (measured)
        shading.scale->GetDeviationColour(deviation, shading.tolerance, shading.range, colour.red, colour.green,
                                          colour.blue);
    return {BrightenChannel(colour.red, shading.brightness), BrightenChannel(colour.green, shading.brightness),
            BrightenChannel(colour.blue, shading.brightness)};
}
