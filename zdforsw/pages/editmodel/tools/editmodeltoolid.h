#pragma once
// The Edit Model page's tools, numbered as the page's tool buttons and the stored preference
// number them.
#include <cstdint>

enum class eEditModelTool : std::int32_t
{
    Select = 1,
    AddFace = 2,
    Extrapolate = 3,
    BrushSmooth = 4,
    Align = 5,
};
