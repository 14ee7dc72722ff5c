#pragma once
// Keeps a scan's own vertex colours (from PLY, OBJ, PTX or E57) while a deviation map paints over
// them, and puts them back when the map is switched off or its page closes, so that a deviation
// map never costs the user the colours of the scan. Only red, green and blue are kept; alpha is
// never touched by the maps.

#include <array>
#include <cstdint>
#include <vector>

class cPointCloud;

class cVertexColourKeeper
{
public:
    // Saves the colours of every vertex. While colours are kept a further Keep does nothing, so the
    // colours of a map shown before are never taken for the scan's own.
    void Keep(const cPointCloud& cloud);
    bool IsKept() const { return m_Kept; }
    // Writes the kept colours back and forgets them. When the vertex count has changed since Keep
    // (the scan was edited meanwhile) nothing is written and the answer is false.
    bool Restore(cPointCloud& cloud);

private:
    std::vector<std::array<std::uint8_t, 3>> m_Colours;
    bool m_Kept = false;
};
