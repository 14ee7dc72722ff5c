#include "appkernel/core/mesh/cmeshtriangle.h"

#include <atomic>

#include "platform/win32/windows.h"

namespace
{
// The triangle used-bit mask: one byte of the named block "cMeshTriangle_s_UsedFlags", opened or
// created on first use and given back when the process ends. Without the block the mask is a
// byte of this process.
class cSharedTriangleFlags
{
public:
    cSharedTriangleFlags()
    {
        static const wchar_t name[] = L"cMeshTriangle_s_UsedFlags";
        m_Mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name);
        bool created = false;
        if (!m_Mapping)
        {
            m_Mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1, name);
            // Another process may have created it between the two calls: then it is only opened.
            created = m_Mapping && GetLastError() != ERROR_ALREADY_EXISTS;
        }
        if (m_Mapping)
            m_pView = static_cast<std::uint8_t*>(MapViewOfFile(m_Mapping, FILE_MAP_ALL_ACCESS, 0, 0, 1));
        if (!m_pView)
            return;
        m_pMask = m_pView;
        if (created)
            std::atomic_ref<std::uint8_t>(*m_pMask).store(cMeshTriangle::InitialUsedFlags);
    }
    ~cSharedTriangleFlags()
    {
        if (m_pView)
            UnmapViewOfFile(m_pView);
        if (m_Mapping)
            CloseHandle(m_Mapping);
    }
    cSharedTriangleFlags(const cSharedTriangleFlags&) = delete;
    cSharedTriangleFlags& operator=(const cSharedTriangleFlags&) = delete;

    std::uint8_t& Mask() { return *m_pMask; }

private:
    HANDLE m_Mapping = nullptr;
    std::uint8_t* m_pView = nullptr;
    std::uint8_t m_LocalMask = cMeshTriangle::InitialUsedFlags;
    std::uint8_t* m_pMask = &m_LocalMask;
};

cSharedTriangleFlags& SharedFlags()
{
    static cSharedTriangleFlags flags;
    return flags;
}
} // namespace

std::uint8_t& cMeshTriangle::UsedFlags() { return SharedFlags().Mask(); }

// The reserved bits are put back first: a process that opens the block just before its creator
// has written the initial 7 must still never hand them out.
std::uint8_t cMeshTriangle::TakeFlagBit()
{
    std::atomic_ref<std::uint8_t> mask(UsedFlags());
    mask.fetch_or(InitialUsedFlags);
    return TakeFlagBitsFrom(mask);
}

void cMeshTriangle::ReleaseFlagBit(unsigned char bits)
{
    ReleaseFlagBitsTo(std::atomic_ref<std::uint8_t>(UsedFlags()), static_cast<std::uint8_t>(bits));
}
