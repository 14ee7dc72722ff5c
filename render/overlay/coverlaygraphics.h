#pragma once
// The GDI+ graphics that overlay drawing code paints the layer with. Besides drawing it hands the
// rectangles the code says it touched to the layer's area collector, which decides what is laid
// over the frame.
#include "platform/gdiplus/gdiplusgraphics.h"
#include "render/overlay/careacollector.h"

class cOverlayGraphics : public Gdiplus::Graphics
{
public:
    // collector may be null (nothing is recorded).
    cOverlayGraphics(Gdiplus::Image* image, cAreaCollector* collector) : Graphics(image), m_pCollector(collector) {}

    void AddArea(const RECT& rect, std::uint8_t alpha)
    {
        if (m_pCollector)
            m_pCollector->AddArea(rect, alpha);
    }
    void ClearAreas()
    {
        if (m_pCollector)
            m_pCollector->Clear();
    }

private:
    cAreaCollector* m_pCollector;
};
