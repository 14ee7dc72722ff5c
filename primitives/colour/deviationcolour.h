#pragma once
// The colour every deviation display gives a point: the scale's colour of its signed deviation
// (narrowed to float) for the display's tolerance and range, or the display's grey where nothing
// was measured; every channel then brightened by the display's factor (BrightenChannel). A
// brightness of 1 leaves the channels as the scale gives them.

#include <cstdint>

class cInspectionColouring;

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

stDeviationColour DeviationColour(const stDeviationShading& shading, bool measured, float deviation);
