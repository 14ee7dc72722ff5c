/*
 * Sorts values into equal bins: Reset sets the range and empties the bins, and Add then counts
 * each value that lies in the range.
 */
#include "scene/cvaluehistogram.h"

#include <algorithm>
#include <cmath>

void cValueHistogram::Reset(std::int32_t n, double minimum, double maximum)
{
    m_BinCount = std::max<std::int32_t>(n, 1);
    m_Bins.assign(static_cast<std::size_t>(m_BinCount), 0);
    m_Minimum = minimum;
    m_Maximum = maximum;
    m_BinWidth = (maximum - minimum) / m_BinCount;
}

void cValueHistogram::Add(double v)
{
    // Written as a negated test so that NaN, which fails both comparisons, is left out too.
    if (!(v >= m_Minimum && v <= m_Maximum))
        return;
    // An empty range (width 0) puts every value into the first bin.
    const double position = m_BinWidth > 0.0 ? std::trunc((v - m_Minimum) / m_BinWidth) : 0.0;
    // With 4 bins over 0 to 8 the width is 2: 5 goes to bin 2, while 8 gives position 4 and is
    // held at bin 3.
    const double last = static_cast<double>(m_BinCount - 1);
    const std::size_t index = static_cast<std::size_t>(std::clamp(position, 0.0, last));
    ++m_Bins[index];
}

unsigned cValueHistogram::GetFilledBinCount() const
{
    return static_cast<unsigned>(std::count_if(m_Bins.begin(), m_Bins.end(), [](std::uint32_t c) { return c != 0; }));
}
