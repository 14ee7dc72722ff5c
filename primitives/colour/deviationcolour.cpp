/*
 * Turns one deviation into a display colour, taking the display's grey or the scale's colour first
 * and brightening last, so the grey is brightened too.
 */
#include "primitives/colour/deviationcolour.h"

#include "primitives/colour/brightenchannel.h"
#include "primitives/colour/cinspectioncolouring.h"

stDeviationColour DeviationColour(const stDeviationShading& shading, bool measured, float deviation)
{
    stDeviationColour colour{shading.grey, shading.grey, shading.grey};
    // The scale pointer is read only here, so it must be set whenever measured is true.
    if (measured)
        shading.scale->GetDeviationColour(deviation, shading.tolerance, shading.range, colour.red, colour.green,
                                          colour.blue);
    return {BrightenChannel(colour.red, shading.brightness), BrightenChannel(colour.green, shading.brightness),
            BrightenChannel(colour.blue, shading.brightness)};
}
