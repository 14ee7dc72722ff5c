// cGLRenderer: textures, pixel transfer between the frame buffer and memory, row flips and the
// reports of the OpenGL implementation.
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "render/cglrenderer.h"
#include "render/framecache/iframebuffercache.h"
#include "render/glstateguards.h"
#include "render/overlay/cgdigraphicslayer.h"
#include "render/overlay/coffscreencanvas.h"

namespace
{

// Moves colour and depth pixels between the OpenGL frame buffer and memory images, and also
// creates textures, flips coordinates between top-down and bottom-up rows, and reports on the
// OpenGL implementation. The read methods clip the asked area to the viewport, size the image for
// that part and store its lower-left corner as the raster position, from which the draw methods
// later put the image back. Image rows are stored bottom row first, while rectangles that select
// part of an image count rows from its top. Small scope classes save OpenGL state in their
// constructors and restore it in their destructors, so the order in which they are declared
// decides the order of restoring.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The intersection, or false (and an empty rectangle) when the two do not meet.
bool IntersectRect(RECT& out, const RECT& a, const RECT& b)
{
    out.left = std::max(a.left, b.left);
    out.top = std::max(a.top, b.top);
    out.right = std::min(a.right, b.right);
    out.bottom = std::min(a.bottom, b.bottom);
    // Rectangles that only touch do not meet: {0,0,10,10} and {10,0,20,10} give left = right = 10,
    // which is empty. Zeroing the result keeps a negative width from reaching a caller that uses
    // the rectangle anyway.
    if (IsEmpty(out))
    {
        out = RECT{0, 0, 0, 0};
        return false;
    }
    return true;
}

void AppendNarrow(std::wstring& out, const GLubyte* text)
{
    // glGetString returns null on an error, for example when no context is current; the report
    // then has an empty entry.
    if (!text)
        return;
    for (const GLubyte* c = text; *c; ++c)
        out.push_back(static_cast<wchar_t>(*c));
}

// Everything the pixel-drawing operations change and put back.
class cPixelDrawState
{
public:
    // The row length is the width of the whole image in pixels. A part narrower than the image
    // needs it, since glDrawPixels must step over a full image row to reach the next row of the
    // part.
    explicit cPixelDrawState(GLint rowLength)
    {
        stPixelStore unpack;
        unpack.Init(rowLength);
        unpack.ApplyToUnpack(&m_Unpack);
        glGetFloatv(GL_CURRENT_RASTER_POSITION, m_RasterPosition);
        GLint valid = 0;
        glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
        // An invalid raster position has no defined coordinates, so the destructor restores the
        // position only when this flag is set.
        m_RasterValid = valid != 0;
        m_DepthTest = glIsEnabled(GL_DEPTH_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &m_DepthMask);
        glGetBooleanv(GL_COLOR_WRITEMASK, m_ColourMask);
    }
    ~cPixelDrawState()
    {
        m_Unpack.ApplyToUnpack();
        if (m_DepthTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glDepthMask(m_DepthMask);
        glColorMask(m_ColourMask[0], m_ColourMask[1], m_ColourMask[2], m_ColourMask[3]);
        if (m_RasterValid)
            RestoreRasterPosition();
    }
    cPixelDrawState(const cPixelDrawState&) = delete;
    cPixelDrawState& operator=(const cPixelDrawState&) = delete;

private:
    // The raster position is kept in window coordinates; glWindowPos puts it back as it was.
    void RestoreRasterPosition() const
    {
        // The entry point is looked up once, on first use, which needs a current context. If it is
        // not available the raster position stays where the drawing left it.
        static const auto windowPos = reinterpret_cast<PFNGLWINDOWPOS3FPROC>(wglGetProcAddress("glWindowPos3f"));
        if (windowPos)
            windowPos(m_RasterPosition[0], m_RasterPosition[1], m_RasterPosition[2]);
    }

    stPixelStore m_Unpack;
    GLfloat m_RasterPosition[4] = {0, 0, 0, 1};
    bool m_RasterValid = false;
    bool m_DepthTest = false;
    GLboolean m_DepthMask = GL_TRUE;
    GLboolean m_ColourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
};

// Projection and model-view that map window pixels of the viewport one to one.
class cWindowPixelProjection
{
public:
    // GetViewport stores the lower edge in top and the upper edge in bottom, so this glOrtho call
    // has y growing upwards as in the window. With a viewport of {10,20,110,70}, glRasterPos2d(10,
    // 20) lands on window pixel (10, 20), the viewport's lower-left corner.
    explicit cWindowPixelProjection(const RECT& vp)
    {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(vp.left, vp.right, vp.top, vp.bottom, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
    }
    ~cWindowPixelProjection()
    {
        // Both stacks must be popped, each in its own mode. The mode ends at model-view, and
        // callers therefore hold a cGLMatrixModeState that outlives this object.
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    cWindowPixelProjection(const cWindowPixelProjection&) = delete;
    cWindowPixelProjection& operator=(const cWindowPixelProjection&) = delete;
};

// glRasterPos marks the position invalid when the point falls outside the view volume, and OpenGL
// then ignores glDrawPixels. The draw methods test this after setting the position, to skip work
// that would have no effect.
bool RasterPositionValid()
{
    GLint valid = 0;
    glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    return valid != 0;
}

// Selects the buffer that glDrawPixels writes to for the scope and puts the previous selection
// back at its end.
class cDrawBufferScope
{
public:
    explicit cDrawBufferScope(GLenum buffer)
    {
        glGetIntegerv(GL_DRAW_BUFFER, &m_Previous);
        glDrawBuffer(buffer);
    }
    ~cDrawBufferScope() { glDrawBuffer(static_cast<GLenum>(m_Previous)); }
    cDrawBufferScope(const cDrawBufferScope&) = delete;
    cDrawBufferScope& operator=(const cDrawBufferScope&) = delete;

private:
    GLint m_Previous = GL_BACK;
};

// Depth bias and scale for the scope.
class cDepthTransferScope
{
public:
    // OpenGL transfers a depth d as d * scale + bias. Bias 0 and scale 1 pass depths through
    // unchanged, whatever settings were in force before the scope.
    cDepthTransferScope(GLfloat bias, GLfloat scale)
    {
        glGetFloatv(GL_DEPTH_BIAS, &m_Bias);
        glGetFloatv(GL_DEPTH_SCALE, &m_Scale);
        glPixelTransferf(GL_DEPTH_BIAS, bias);
        glPixelTransferf(GL_DEPTH_SCALE, scale);
    }
    ~cDepthTransferScope()
    {
        glPixelTransferf(GL_DEPTH_BIAS, m_Bias);
        glPixelTransferf(GL_DEPTH_SCALE, m_Scale);
    }
    cDepthTransferScope(const cDepthTransferScope&) = delete;
    cDepthTransferScope& operator=(const cDepthTransferScope&) = delete;

private:
    GLfloat m_Bias = 0.0f;
    GLfloat m_Scale = 1.0f;
};

// Places a read buffer over the part of area inside the viewport and sizes it for that part; false
// when there is nothing to read (an area wholly outside also releases the buffer).
template <typename tBuffer>
bool PlaceReadBuffer(tBuffer& image, const RECT& viewport, const RECT& area, RECT& part,
                     bool (*resize)(tBuffer&, const RECT&))
{
    // The viewport and the area both use window coordinates with y growing upwards. A viewport of
    // {0,0,800,600} and an area of {700,500,900,700} give the part {700,500,800,600}, so the image
    // becomes 100 by 100 with its raster position at (700, 500).
    if (!IntersectRect(part, viewport, area))
    {
        image.Release();
        return false;
    }
    image.rasterX = float(part.left);
    image.rasterY = float(part.top);
    image.rasterZ = 0.5f;
    return resize(image, part) && image.data;
}

} // namespace

// Uploads a 24-bit image as a repeating, linearly filtered texture and returns its name, or
// 0xFFFFFFFF when there are no pixels to upload. The caller must have the context current. On
// return the new texture is still bound and the unpack alignment is still 1.
std::uint32_t cGLRenderer::CreateTexture(cImageBuffer* image)
{
    if (!image || !image->HasPixels() || image->GetWidth() == 0 || image->GetHeight() == 0)
        return 0xFFFFFFFFu;
    const std::uint32_t w = image->GetWidth(), h = image->GetHeight();
    // Rows go to OpenGL tightly packed; an image whose rows are padded is packed first. Sides that
    // are not powers of two are uploaded as they are: every OpenGL of 2.0 and later takes them.
    std::vector<std::uint8_t> packed;
    const std::uint8_t* pixels = image->GetPixels();
    // At 3 bytes per pixel, a row 3 pixels wide holds 9 bytes; if the image pads it to 12, the
    // rows are copied to lie 9 bytes apart.
    if (image->GetStride() != w * 3)
    {
        packed.resize(std::size_t(w) * 3 * h);
        for (std::uint32_t r = 0; r < h; ++r)
            std::memcpy(&packed[std::size_t(r) * w * 3], image->GetRow(r), std::size_t(w) * 3);
        pixels = packed.data();
    }
    glGetError();
    // The default alignment of 4 would make OpenGL look for a 9-byte row's successor at byte 12
    // and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLuint name = 0;
    glGetError();
    glGenTextures(1, &name);
    glGetError();
    glBindTexture(GL_TEXTURE_2D, name);
    glGetError();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Only level 0 is uploaded. The default minifying filter expects mipmaps, and without them the
    // texture would count as incomplete and not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGetError();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, GLsizei(w), GLsizei(h), 0, GL_BGR, GL_UNSIGNED_BYTE, pixels);
    glGetError();
    // The environment mode belongs to the texture unit and not to the texture, so it also affects
    // textures bound later. GL_MODULATE multiplies the texel by the colour of the surface.
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glGetError();
    return name;
}

// Texture names belong to a context, hence the guard. glDeleteTextures silently ignores 0 and
// names that are not in use.
void cGLRenderer::DeleteTexture(std::uint32_t name)
{
    cGLMakeCurrentGuard bracket(this);
    const GLuint texture = name;
    glDeleteTextures(1, &texture);
}

// Reads the part of area inside the viewport as RGBA bytes, bottom row first. Alpha is transferred
// as alpha * alphaScale + alphaBias. A null image or area does nothing; when no part is visible,
// PlaceReadBuffer has released the image.
void cGLRenderer::ReadColourPixels(stColourBuffer* image, const RECT* area, GLenum readBuffer, float alphaBias,
                                   float alphaScale)
{
    if (!image || !area)
        return;
    RECT vp{}, r{};
    GetViewport(vp);
    if (!PlaceReadBuffer(*image, vp, *area, r, ResizePixelBuffer))
        return;
    stPixelStore pack, savedPack;
    // The packing and transfer settings are global to the context, so they are set for this read
    // and put back afterwards. Leftover values could otherwise shift rows or alter colours.
    pack.Init(0);
    pack.ApplyToPack(&savedPack);
    stPixelTransfer transfer, savedTransfer;
    transfer.Set(0, 0, 0, alphaBias, 1, 1, 1, alphaScale);
    transfer.Apply(&savedTransfer);
    GLint previousRead = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &previousRead);
    glReadBuffer(readBuffer);
    glReadPixels(r.left, r.top, r.right - r.left, r.bottom - r.top, GL_RGBA, GL_UNSIGNED_BYTE, image->data);
    glReadBuffer(static_cast<GLenum>(previousRead));
    savedTransfer.Apply();
    savedPack.ApplyToPack();
    // The draw methods refuse an image whose format is neither GL_RGBA nor GL_BGRA, so the format
    // is recorded once the pixels are in place.
    image->format = GL_RGBA;
}

// Works as ReadColourPixels does, but stores one float per pixel and selects no read buffer,
// because glReadPixels takes depths from the depth buffer whatever glReadBuffer says.
void cGLRenderer::ReadDepthPixels(stDepthBuffer* image, const RECT* area, float bias, float scale)
{
    if (!image || !area)
        return;
    RECT vp{}, r{};
    GetViewport(vp);
    if (!PlaceReadBuffer(*image, vp, *area, r, ResizeDepthBuffer))
        return;
    stPixelStore pack, savedPack;
    pack.Init(0);
    pack.ApplyToPack(&savedPack);
    {
        cDepthTransferScope transfer(bias, scale);
        glReadPixels(r.left, r.top, r.right - r.left, r.bottom - r.top, GL_DEPTH_COMPONENT, GL_FLOAT, image->data);
    }
    savedPack.ApplyToPack();
}

// Both reads clip the same area in the same way, so colour and depth cover the same pixels. Alpha
// bias 1 with scale 0 stores every alpha as 255, whatever the frame buffer holds, while depths are
// kept unchanged.
void cGLRenderer::ReadFrame(stFrameSnapshot* frame, const RECT* area, GLenum readBuffer)
{
    if (!frame)
        return;
    ReadColourPixels(&frame->colour, area, readBuffer, 1.0f, 0.0f);
    ReadDepthPixels(&frame->depth, area, 0.0f, 1.0f);
}

// In 3D the raster position is a point transformed by the current matrices; the image is drawn
// whole from there, and part is ignored. Otherwise it is a window position, and the image or the
// given part is clipped to the viewport first.
void cGLRenderer::DrawColourImage(stColourBuffer* image, const RECT* part, GLenum drawBuffer, bool in3D)
{
    if (!image || (image->format != GL_RGBA && image->format != GL_BGRA))
        return;
    const LONG w = image->rect.right - image->rect.left, h = image->rect.bottom - image->rect.top;
    if (w <= 0 || h <= 0)
        return;
    cGLMatrixModeState mode(GL_MODELVIEW);
    // Source start (row from the bottom, column), destination corner and size.
    LONG sourceRow = 0, sourceColumn = 0;
    LONG dx = LONG(image->rasterX), dy = LONG(image->rasterY), dw = w, dh = h;
    RECT vp{};
    GetViewport(vp);
    if (!in3D)
    {
        if (part)
        {
            RECT clipped{};
            if (!IntersectRect(clipped, *part, RECT{0, 0, w, h}))
                return;
            // A part is drawn where it lies in the image.
            sourceRow = h - clipped.bottom;
            // Part counts rows from the top and the data starts at the bottom. With h = 100 and a
            // part of {10,20,30,50}, the source starts at row 50, column 10, the corner moves by
            // (10, 50) and the size is 20 by 30.
            sourceColumn = clipped.left;
            dx += clipped.left;
            dy += sourceRow;
            dw = clipped.right - clipped.left;
            dh = clipped.bottom - clipped.top;
        }
        RECT target{};
        // Clipping is needed because a raster position left of or below the viewport is invalid
        // and would lose the whole image. With dx = -5, dw = 20 and a viewport starting at 0, the
        // source column moves on by 5 and 15 columns are drawn at x = 0.
        if (!IntersectRect(target, RECT{dx, dy, dx + dw, dy + dh}, vp))
            return;
        sourceColumn += target.left - dx;
        sourceRow += target.top - dy;
        dx = target.left;
        dy = target.top;
        dw = target.right - target.left;
        dh = target.bottom - target.top;
    }
    cPixelDrawState saved(w);
    stPixelTransfer identity, savedTransfer;
    // glDrawPixels runs its pixels through the transfer settings, so those of earlier code are
    // replaced for the draw.
    identity.Apply(&savedTransfer);
    // Each element is one 32-bit pixel, so the offset counts pixels: row 50, column 10 of an image
    // 100 wide is element 5010.
    const std::uint32_t* source = image->data ? image->data + std::size_t(sourceRow) * w + sourceColumn : nullptr;
    auto draw = [&] {
        if (!RasterPositionValid())
            return;
        cDrawBufferScope buffer(drawBuffer);
        if (source)
        {
            // The pixels must replace what is on screen whatever its depth, and leave the depth
            // buffer as it is. The colour mask is opened because the caller may have closed
            // channels; the destructor of saved restores all three settings.
            glDisable(GL_DEPTH_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDepthMask(GL_FALSE);
            glDrawPixels(dw, dh, image->format, GL_UNSIGNED_BYTE, source);
        }
    };
    if (in3D)
    {
        // The matrices in force here place the image, so the caller must have set up the view. A
        // point outside the view volume draws nothing.
        glRasterPos3d(image->rasterX, image->rasterY, image->rasterZ);
        draw();
    }
    else
    {
        cWindowPixelProjection window(vp);
        glRasterPos2d(dx, dy);
        draw();
    }
    savedTransfer.Apply();
}

// Draws several parts of one image under a single state setup. Rects count rows from the top of
// the image; with null rects the visible image is drawn once and count is ignored.
void cGLRenderer::DrawColourPixels(stColourBuffer* image, const RECT* rects, unsigned count, GLenum drawBuffer)
{
    if (!image || !image->data || (image->format != GL_RGBA && image->format != GL_BGRA))
        return;
    const LONG w = image->rect.right - image->rect.left, h = image->rect.bottom - image->rect.top;
    if (w <= 0 || h <= 0)
        return;
    RECT vp{};
    GetViewport(vp);
    // The viewport in the image's own rows counted from the top.
    const LONG ox = LONG(image->rasterX), oy = LONG(image->rasterY);
    // Image row r, counted from the top, has its upper edge at window height oy + h - r. With h =
    // 100, oy = 20 and a viewport from 0 to 80, the visible rows run from 40 to 120, which the
    // intersection with the image cuts to 40 to 100.
    const RECT viewInImage{vp.left - ox, h + oy - vp.bottom, vp.right - ox, h + oy - vp.top};
    RECT clip{};
    if (!IntersectRect(clip, RECT{0, 0, w, h}, viewInImage))
        return;
    cGLMatrixModeState mode(GL_MODELVIEW);
    cPixelDrawState saved(w);
    stPixelTransfer identity, savedTransfer;
    identity.Apply(&savedTransfer);
    {
        cWindowPixelProjection window(vp);
        cDrawBufferScope buffer(drawBuffer);
        glDisable(GL_DEPTH_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_FALSE);
        const unsigned n = rects ? count : 1;
        for (unsigned i = 0; i < n; ++i)
        {
            RECT r{};
            // Without rects the comma expression copies clip into r and yields false, so the
            // single pass is not skipped. A rectangle outside the visible part is skipped and the
            // loop goes on.
            if (rects ? !IntersectRect(r, clip, rects[i]) : (r = clip, false))
                continue;
            // The lower edge of the part sets both the window position and the first source row.
            // With h = 100, oy = 20 and r.bottom = 70, drawing starts at y = 50 from row 30 of the
            // data.
            glRasterPos2d(double(r.left + ox), double(h + oy - r.bottom));
            if (!RasterPositionValid())
                continue;
            glDrawPixels(r.right - r.left, r.bottom - r.top, image->format, GL_UNSIGNED_BYTE,
                         image->data + std::size_t(h - r.bottom) * w + r.left);
        }
    }
    savedTransfer.Apply();
}

// Writes the stored depths into the depth buffer and leaves the colours alone. As in
// DrawColourImage, in3D decides whether the raster position is a transformed point or a window
// position.
void cGLRenderer::DrawDepthPixels(stDepthBuffer* image, bool in3D)
{
    if (!image)
        return;
    const LONG w = image->rect.right - image->rect.left, h = image->rect.bottom - image->rect.top;
    if (w <= 0 || h <= 0)
        return;
    LONG dw = w, dh = h;
    RECT vp{};
    GetViewport(vp);
    if (!in3D)
    {
        const LONG dx = LONG(image->rasterX), dy = LONG(image->rasterY);
        RECT target{};
        if (!IntersectRect(target, RECT{dx, dy, dx + w, dy + h}, vp))
            return;
        dw = target.right - target.left;
        dh = target.bottom - target.top;
    }
    cGLMatrixModeState mode;
    cGLDepthFuncState depthFunction;
    cPixelDrawState saved(w);
    const cDepthTransferScope transfer(0.0f, 1.0f);
    auto draw = [&] {
        if (!RasterPositionValid() || !image->data)
            return;
        // OpenGL writes depth only while the depth test is enabled, so it is turned on and
        // GL_ALWAYS lets each value pass. Depth pixels also produce fragments in the current
        // raster colour, which the closed colour mask keeps off the screen.
        glEnable(GL_DEPTH_TEST);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_TRUE);
        depthFunction.Set(GL_ALWAYS);
        glDrawPixels(dw, dh, GL_DEPTH_COMPONENT, GL_FLOAT, image->data);
        glFlush();
    };
    if (in3D)
    {
        glRasterPos3d(image->rasterX, image->rasterY, image->rasterZ);
        draw();
    }
    else
    {
        cWindowPixelProjection window(vp);
        glRasterPos2d(image->rasterX, image->rasterY);
        draw();
    }
}

// Puts back what ReadFrame stored. The colour pass does not touch depth and the depth pass does
// not touch colour, so neither undoes the other.
void cGLRenderer::DrawFrame(stFrameSnapshot* frame, GLenum drawBuffer, bool in3D)
{
    if (!frame)
        return;
    DrawColourImage(&frame->colour, nullptr, drawBuffer, in3D);
    DrawDepthPixels(&frame->depth, in3D);
}

// The frame buffer cache is optional; without one, this and the three methods below do nothing and
// report nothing.
void cGLRenderer::SaveFrame(unsigned level, bool back)
{
    if (m_pFrameBufferCache)
        m_pFrameBufferCache->SaveLevel(level, back);
}

void cGLRenderer::RestoreFrame(unsigned level, bool back)
{
    if (m_pFrameBufferCache)
        m_pFrameBufferCache->RestoreLevel(level, back);
}

void cGLRenderer::SaveFrameBuffer(unsigned level, GLenum buffer)
{
    if (m_pFrameBufferCache)
        m_pFrameBufferCache->SaveLevelBuffer(level, buffer);
}

void cGLRenderer::RestoreFrameBuffer(unsigned level, GLenum buffer)
{
    if (m_pFrameBufferCache)
        m_pFrameBufferCache->RestoreLevelBuffer(level, buffer);
}

// Without exact the canvas only grows, each side on its own: 800 by 600 asked for 1000 by 400
// becomes 1000 by 600. With exact, a canvas that already covers the request is cut down to it. The
// renderer keeps ownership, and the result is null when there is no canvas.
cOffscreenCanvas* cGLRenderer::ResizeCanvas(int width, int height, bool exact)
{
    if (!m_pCanvas)
        return nullptr;
    // Negative sizes become 0 before the cast, since -1 would turn into 4294967295.
    const std::uint32_t w = std::uint32_t(std::max(width, 0)), h = std::uint32_t(std::max(height, 0));
    const std::uint32_t cw = m_pCanvas->GetWidth(), ch = m_pCanvas->GetHeight();
    if (cw < w || ch < h)
        m_pCanvas->Resize(std::max(cw, w), std::max(ch, h));
    else if (exact && (cw != w || ch != h))
        m_pCanvas->Resize(w, h);
    return m_pCanvas.get();
}

// The overlay is created on first use and stays owned by the renderer.
IGDIGraphicsLayer* cGLRenderer::ResizeOverlay(int width, int height)
{
    if (!m_pOverlay)
        m_pOverlay = std::make_unique<cGDIGraphicsLayer>();
    m_pOverlay->Resize(width, height);
    return m_pOverlay.get();
}

// Converts between rows counted from the top and from the bottom. With a viewport bottom of 600,
// top 20 and bottom 70 become 530 and 580; a second call restores them, as long as the viewport is
// unchanged.
void cGLRenderer::FlipRect(RECT* rect)
{
    RECT vp{};
    GetViewport(vp);
    const LONG top = rect->top;
    rect->top = vp.bottom - rect->bottom;
    rect->bottom = vp.bottom - top;
}

// As FlipRect, but both edges end 2 lower: 20 and 70 become 528 and 578. This too is its own
// inverse.
void cGLRenderer::FlipRectInner(RECT* rect)
{
    RECT vp{};
    GetViewport(vp);
    const LONG top = rect->top;
    rect->top = vp.bottom - rect->bottom - 2;
    rect->bottom = vp.bottom - top - 2;
}

// A point names a pixel and not an edge, hence the extra 1: with 600 rows, row 0 becomes 599 and
// row 599 becomes 0.
void cGLRenderer::FlipPoint(POINT* p)
{
    RECT vp{};
    GetViewport(vp);
    p->y = vp.bottom - p->y - 1;
}

void cGLRenderer::FlipPointBack(POINT* p) { FlipPoint(p); }

// Returns the back buffer's colour at a point counted from the top, with red in the lowest byte:
// red 255, green 128, blue 0 gives 0x000080FF. The read buffer stays at GL_BACK afterwards.
std::uint32_t cGLRenderer::ReadPixelColour(const POINT* p, int viewportHeight)
{
    glReadBuffer(GL_BACK);
    GLubyte rgb[4] = {0, 0, 0, 0};
    stPixelStore pack, savedPack;
    pack.Init(0);
    pack.ApplyToPack(&savedPack);
    // Row 0 of the window is the top one, which OpenGL numbers height - 1.
    glReadPixels(p->x, viewportHeight - 1 - p->y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    savedPack.ApplyToPack();
    return std::uint32_t(rgb[0]) | std::uint32_t(rgb[1]) << 8 | std::uint32_t(rgb[2]) << 16;
}

// Needs a current context for the OpenGL entries. The cache and canvas sections are written even
// when those objects do not exist.
void cGLRenderer::GetGLInfo(std::wstring& out)
{
    out.clear();
    out += L"OpenGL vendor: ";
    AppendNarrow(out, glGetString(GL_VENDOR));
    out += L"\nOpenGL renderer: ";
    AppendNarrow(out, glGetString(GL_RENDERER));
    out += L"\nOpenGL ver: ";
    AppendNarrow(out, glGetString(GL_VERSION));
    out += L"\nOpenGL extensions:\n";
    // The extensions are collected in their own string so that turning spaces into line breaks,
    // one name per line, leaves the text before them alone.
    std::wstring extensions;
    AppendNarrow(extensions, glGetString(GL_EXTENSIONS));
    std::replace(extensions.begin(), extensions.end(), L' ', L'\n');
    out += extensions;
    out += L"\n";
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    out += L"OpenGL max viewport dimensions: " + std::to_wstring(dims[0]) + L"x" + std::to_wstring(dims[1]) + L"\n\n";
    out += L"Cache implementation: ";
    if (m_pFrameBufferCache)
    {
        std::wstring description;
        m_pFrameBufferCache->Describe(description);
        out += description + L"\n\n";
    }
    else
        out += L"NONE.\n\n";
    out += L"Canvas object: ";
    if (m_pCanvas)
        out += std::to_wstring(m_pCanvas->GetWidth()) + L"x" + std::to_wstring(m_pCanvas->GetHeight()) + L"\n\n";
    else
        out += L"NONE.\n\n";
}

// The short form of GetGLInfo, which replaces the contents of out and ends its lines with a
// carriage return and line feed.
void cGLRenderer::GetGLVersionInfo(std::wstring& out)
{
    out = L"OpenGL vendor: ";
    AppendNarrow(out, glGetString(GL_VENDOR));
    out += L"\r\nOpenGL renderer: ";
    AppendNarrow(out, glGetString(GL_RENDERER));
    out += L"\r\nOpenGL ver: ";
    AppendNarrow(out, glGetString(GL_VERSION));
    out += L"\r\n";
}
