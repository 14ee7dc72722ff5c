/*
 * Copies, frees and zeroes a patch's control grid together with its knots, treating the points as
 * one block of bytes. The copy takes over the source's alignment as well as its size, because a
 * single memcpy needs the same row layout on both sides.
 */
#include "subd/cage/cimagemem.h"

#include <cstring>

#include "appkernel/core/system/cimagememallocator.h"

cImageMem::cImageMem() : m_grid(&cImageMemAllocator::GetDefault()) {}

cImageMem::cImageMem(const cImageMem& other) : cImageMem() { *this = other; }

cImageMem& cImageMem::operator=(const cImageMem& other)
{
    if (this == &other)
        return *this;
    const cPointImage& source = other.m_grid;
    if (!source.HasData())
        m_grid.Free();
    else if (m_grid.Allocate(source.GetWidth(), source.GetHeight(), source.GetAlignment()))
        std::memcpy(m_grid.GetPixel(0, 0), source.GetPixel(0, 0), source.GetByteSize());
    m_knotsU = other.m_knotsU;
    m_knotsV = other.m_knotsV;
    m_flag0 = other.m_flag0;
    m_flag1 = other.m_flag1;
    return *this;
}

// The two flags keep their values here, unlike in Clear.
void cImageMem::Free()
{
    m_knotsU = {};
    m_knotsV = {};
    m_grid.Free();
}

void cImageMem::Clear()
{
    if (m_grid.HasData())
        std::memset(m_grid.GetPixel(0, 0), 0, m_grid.GetByteSize());
    m_knotsU.clear();
    m_knotsV.clear();
    m_flag0 = 0;
    m_flag1 = 0;
}
