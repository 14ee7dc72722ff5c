/*
 * Gathers bytes in memory and writes them out once a block is full and again on closing. A failed
 * write only sets a flag, so callers put everything without checks and rely on the answer of
 * Close.
 */
#include "autofreeform/exchange/cblockwriter.h"

#include <cstring>

#include "appkernel/fileformatslib/3d/filepath.h"

namespace
{
constexpr std::size_t BlockSize = 1 << 20;
}

cBlockWriter::cBlockWriter(const std::wstring& path) : m_File(OpenFile(path.c_str(), "wb"))
{
    m_Block.reserve(BlockSize);
}

cBlockWriter::~cBlockWriter() { Close(); }

void cBlockWriter::PutBytes(const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    m_Block.insert(m_Block.end(), bytes, bytes + size);
    // Tested after the append, so a block can exceed 1 MiB by the last put and is still written
    // whole.
    if (m_Block.size() >= BlockSize)
        Flush();
}

void cBlockWriter::PutU32(std::uint32_t value)
{
    // Shifts give the low byte first on any machine: 0x01020304 is stored as 04 03 02 01.
    const std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                   std::uint8_t(value >> 24)};
    PutBytes(bytes, 4);
}

void cBlockWriter::PutF32(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    PutU32(bits);
}

void cBlockWriter::Flush()
{
    if (m_File && !m_Block.empty() && std::fwrite(m_Block.data(), 1, m_Block.size(), m_File) != m_Block.size())
        m_Failed = true;
    m_Block.clear();
}

bool cBlockWriter::Close()
{
    // Also the way out for a second call, which makes the destructor harmless after an explicit
    // Close.
    if (!m_File)
        return false;
    Flush();
    if (std::fclose(m_File) != 0)
        m_Failed = true;
    m_File = nullptr;
    return !m_Failed;
}
