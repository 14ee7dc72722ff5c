#pragma once
// Counts values of a closed range [minimum, maximum] into equal bins.
#include <cstdint>
#include <vector>

class cValueHistogram
{
public:
    cValueHistogram() = default;

    // n bins, all 0 (at least one bin: a count below 1 is taken as 1).
    void Reset(std::int32_t n, double minimum, double maximum);
    // Counts v when minimum <= v <= maximum; the maximum falls into the last bin.
    void Add(double v);

    const std::vector<std::uint32_t>& GetBins() const { return m_Bins; }
    std::int32_t GetBinCount() const { return m_BinCount; }
    double GetMinimum() const { return m_Minimum; }
    double GetMaximum() const { return m_Maximum; }
    double GetBinWidth() const { return m_BinWidth; }
    // The number of bins that hold at least one value.
    unsigned GetFilledBinCount() const;

private:
    std::vector<std::uint32_t> m_Bins = std::vector<std::uint32_t>(10, 0);
    double m_Maximum = 1.0;
    double m_Minimum = 0.0;
    std::int32_t m_BinCount = 10;
    double m_BinWidth = 0.1;
};
