#pragma once
// The pixel formats of the headless device: descriptors as GDI reports them, the ARB attributes
// behind them, and the choosing rules of ChoosePixelFormat and wglChoosePixelFormatARB.
#include "platform/wgl/wingdi.h"

#include <vector>

struct stPixelFormat
{
    PIXELFORMATDESCRIPTOR descriptor;
    int samples;      // 0 without multisampling
    bool accelerated; // the driver's own format; generic (GDI) formats are not
    void* config;     // the EGLConfig that renders it
};

class cPixelFormatTable
{
public:
    // A format of 8-bit red, green and blue in BGRA order, with alphaBits 0 or 8. Double-buffered
    // driver formats draw to windows; single-buffered generic ones draw to windows and bitmaps and
    // support GDI.
    static stPixelFormat MakeFormat(int alphaBits, int depthBits, int stencilBits, int samples, bool generic,
                                    void* config);

    void Add(const stPixelFormat& format);
    int Count() const { return static_cast<int>(m_formats.size()); }
    // Format 1..Count(); null outside.
    const stPixelFormat* Get(int index) const;

    // ChoosePixelFormat's rules (see wingdi.h); 0 when no format fits.
    int Choose(const PIXELFORMATDESCRIPTOR& wanted) const;
    // wglChoosePixelFormatARB's rules: boolean attributes, the pixel type and the acceleration
    // must be equal, bit counts and samples at least as asked; best first (fewest samples beyond
    // the request, then fewest bits beyond it, then the lower number). False for an attribute not
    // understood or a list without its closing 0 in 256 pairs; the float list must be null or empty.
    bool ChooseARB(const int* attributes, const FLOAT* floatAttributes, std::vector<int>& formats) const;

private:
    std::vector<stPixelFormat> m_formats;
};
