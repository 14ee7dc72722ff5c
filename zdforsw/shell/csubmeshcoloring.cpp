/*
 * Maps any running index onto a fixed table of opaque colours.
 */
#include "zdforsw/shell/csubmeshcoloring.h"

namespace
{

constexpr ColorRGBA kPalette[cSubMeshColoring::kColourCount] = {
    {0.509803891f, 0.132352933f, 0.514705896f, 1.0f},  {0.247549027f, 0.507352948f, 0.247549027f, 1.0f},
    {0.151960775f, 0.450980395f, 0.448529422f, 1.0f},  {0.24509804f, 0.25f, 0.460784316f, 1.0f},
    {0.504901946f, 0.323529422f, 0.414215684f, 1.0f},  {0.549019575f, 0.411764711f, 0.196078435f, 1.0f},
    {0.421568632f, 0.426470608f, 0.0588235296f, 1.0f}, {0.29411763f, 0.377451003f, 0.463235289f, 1.0f},
    {0.242647067f, 0.399509817f, 0.546568632f, 1.0f},  {0.443627447f, 0.0f, 0.625f, 1.0f},
    {0.490196079f, 0.171568617f, 0.375f, 1.0f},        {0.448529422f, 0.372549027f, 0.164215699f, 1.0f},
};

} // namespace

// The index wraps, so 14 gives entry 2 and 12 gives entry 0 again. The pointer refers to static
// data, stays valid and must not be freed.
const ColorRGBA* cSubMeshColoring::GetColor(std::uint32_t index) const { return &kPalette[index % kColourCount]; }
