#pragma once
// Twelve doubles (a frame's worth) followed by a float.

struct stDoubleBlockAndFloat
{
    double values[12] = {};
    float value = 0.0f;

    stDoubleBlockAndFloat() = default;
    // The other record's doubles with the given float (the other's float is not read).
    stDoubleBlockAndFloat(const stDoubleBlockAndFloat& other, float f) : value(f)
    {
        for (int i = 0; i < 12; ++i)
            values[i] = other.values[i];
    }
};
