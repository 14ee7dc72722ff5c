#pragma once
// What the quad-remesher driver shows while the remesher runs, from the fraction done that the
// remesher keeps at the start of its progress file: the position for a fraction strictly between 0
// and 1, and three notes, each shown at most once per run and in this order of tests within one
// reading: "Still extracting ..." past 0.4 or 7 s, "Looks like a complex data ..." past 21 s,
// "Nearly made ..." past 0.7. Once a later note was shown an earlier one is not.

#include <cstdint>
#include <string>

class IProcProgress;

class cQuadRemesherProgress
{
public:
    static constexpr std::uint32_t ReadInterval = 500;

    // One reading of the fraction, taken elapsed milliseconds after the start.
    void Show(double fraction, std::uint32_t elapsed, IProcProgress& progress);
    int GetStage() const { return m_Stage; }

private:
    int m_Stage = 0;
};

// The leading decimal number of a progress file's text; false when it does not start with one.
bool ReadProgressFraction(const std::string& text, double& fraction);
