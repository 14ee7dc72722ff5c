/*
 * Splits a stdio stream into lines over a refillable block. ReadLine takes the nearer of the next
 * CR and LF from NextInBlock and calls Fill once the block is used up; a line cut by a block end
 * is gathered in m_Line.
 */
#include "appkernel/fileformatslib/3d/ctextlinereader.h"

#include <algorithm>
#include <cstring>

bool cTextLineReader::Fill()
{
    if (m_AtEnd || !m_File)
        return false;
    // The block doubles only after a read that filled it.
    if (m_End == m_Block.size() && m_Block.size() < BlockSize)
        m_Block.resize(std::min(BlockSize, 2 * m_Block.size()));
    m_Begin = 0;
    // Both cached positions index the old contents, so they must be forgotten with them.
    m_CarriageReturn = m_LineFeed = kUnknown;
    m_End = std::fread(m_Block.data(), 1, m_Block.size(), m_File);
    if (m_End == 0)
        m_AtEnd = true;
    return m_End != 0;
}

size_t cTextLineReader::NextInBlock(char c, size_t& cached)
{
    // A cached m_End means none is left, so a file with LF alone is not searched for CR again at
    // every line.
    if (cached == kUnknown || cached < m_Begin)
    {
        const void* found = std::memchr(m_Block.data() + m_Begin, c, m_End - m_Begin);
        cached = found ? static_cast<size_t>(static_cast<const char*>(found) - m_Block.data()) : m_End;
    }
    return cached;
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
        if (m_SkipLineFeed)
        {
            m_SkipLineFeed = false;
            // When this LF is the stream's last byte, any is still false and no extra empty line
            // is reported.
            if (m_Block[m_Begin] == '\n')
            {
                ++m_Begin;
                ++m_BytesRead;
                continue;
            }
        }
        any = true;
        const char* start = m_Block.data() + m_Begin;
        const size_t lineFeed = NextInBlock('\n', m_LineFeed);
        const size_t carriageReturn = NextInBlock('\r', m_CarriageReturn);
        const size_t lineEnd = std::min(lineFeed, carriageReturn);
        const bool ended = lineEnd < m_End;
        size_t consumed = lineEnd - m_Begin + (ended ? 1 : 0);
        if (ended && lineEnd == carriageReturn)
        {
            if (lineEnd + 1 < m_End)
                consumed += m_Block[lineEnd + 1] == '\n' ? 1 : 0;
            else
                m_SkipLineFeed = true;
        }
        const size_t taken = lineEnd - m_Begin;
        m_BytesRead += consumed;
        m_Begin += consumed;
        if (ended && m_Line.empty())
        {
            // The usual case: the whole line sits in the block and is handed out in place.
            line = std::string_view(start, taken < MaxLineLength ? taken : MaxLineLength);
            return true;
        }
        if (m_Line.size() < MaxLineLength)
            m_Line.append(start, std::min(taken, MaxLineLength - m_Line.size()));
        if (ended)
            break;
    }
    line = m_Line;
    return true;
}
