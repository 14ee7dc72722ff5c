#pragma once
// Keeps a device context's drawing state for one overlay drawing: construction saves the state,
// Release (or destruction) restores it once and forgets the context. A null context is held as
// none.
#include "platform/wgl/gdidrawing.h"

class CDCStateGuard
{
public:
    explicit CDCStateGuard(HDC dc) : m_dc(dc), m_savedLevel(dc ? SaveDC(dc) : 0) {}
    ~CDCStateGuard() { Release(); }
    CDCStateGuard(const CDCStateGuard&) = delete;
    CDCStateGuard& operator=(const CDCStateGuard&) = delete;

    void Release()
    {
        if (m_dc && m_savedLevel > 0)
            RestoreDC(m_dc, m_savedLevel);
        m_dc = nullptr;
    }

private:
    HDC m_dc;
    int m_savedLevel;
};
