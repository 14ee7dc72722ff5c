#include "appkernel/fileformatslib/3d/ctextlinereader.h"

#include <algorithm>
#include <cstring>

bool cTextLineReader::Fill()
{
    if (m_AtEnd || !m_File)
        return false;
    if (m_End == m_Block.size() && m_Block.size() < BlockSize)
        m_Block.resize(std::min(BlockSize, 2 * m_Block.size()));
    m_Begin = 0;
    m_End = std::fread(m_Block.data(), 1, m_Block.size(), m_File);
    if (m_End == 0)
        m_AtEnd = true;
    return m_End != 0;
}

bool cTextLineReader::ReadLine(std::string_view& line)
{
    m_Line.clear();
    bool any = false;
    for (;;)
    {
        if (m_Begin == m_End && !Fill())
        {
            if (!any)
                return false;
            break; // the last line has no line end
        }
        any = true;
        const char* start = m_Block.data() + m_Begin;
        const size_t available = m_End - m_Begin;
        const char* newline = static_cast<const char*>(std::memchr(start, '\n', available));
        const size_t taken = newline ? static_cast<size_t>(newline - start) : available;
        m_BytesRead += taken + (newline ? 1 : 0);
        m_Begin += taken + (newline ? 1 : 0);
        if (newline && m_Line.empty())
        {
            // The usual case: the whole line sits in the block and is handed out in place.
            line = std::string_view(start, taken < MaxLineLength ? taken : MaxLineLength);
            if (!line.empty() && line.back() == '\r' && taken <= MaxLineLength)
                line.remove_suffix(1);
            return true;
        }
        if (m_Line.size() < MaxLineLength)
            m_Line.append(start, std::min(taken, MaxLineLength - m_Line.size()));
        if (newline)
            break;
    }
    line = m_Line;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}
