// GDI pens, brushes, raster operations and rectangles, drawn into the drawable through this
// layer's own OpenGL context of the drawable's pixel format.
#include "platform/wgl/gdidrawing.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/wgl/cwglstate.h"

namespace
{

// A width of 0 or less becomes 1, so in Rectangle only a PS_NULL pen gives an outline of width 0.
std::shared_ptr<HGDIOBJ__> MakeObject(HGDIOBJ__::eKind kind, int style, int width, COLORREF colour, bool stock)
{
    auto object = std::make_shared<HGDIOBJ__>();
    object->kind = kind;
    object->style = style;
    object->width = std::max(1, width);
    object->colour = colour;
    object->stock = stock;
    return object;
}

// Indexed by the stock object numbers 0 to 8; null where GDI has no pen or brush of ours.
const std::array<std::shared_ptr<HGDIOBJ__>, 9>& StockObjects()
{
    static const std::array<std::shared_ptr<HGDIOBJ__>, 9> stock = {
        MakeObject(HGDIOBJ__::Brush, PS_SOLID, 1, 0xFFFFFF, true), // WHITE_BRUSH
        nullptr,
        nullptr,
        nullptr,
        MakeObject(HGDIOBJ__::Brush, PS_SOLID, 1, 0, true),      // BLACK_BRUSH
        MakeObject(HGDIOBJ__::Brush, PS_NULL, 1, 0, true),       // NULL_BRUSH
        MakeObject(HGDIOBJ__::Pen, PS_SOLID, 1, 0xFFFFFF, true), // WHITE_PEN
        MakeObject(HGDIOBJ__::Pen, PS_SOLID, 1, 0, true),        // BLACK_PEN
        MakeObject(HGDIOBJ__::Pen, PS_NULL, 1, 0, true),         // NULL_PEN
    };
    return stock;
}

// The objects CreatePen and CreateSolidBrush made and DeleteObject has not yet deleted. With the
// layer's mutex held.
std::map<HGDIOBJ, std::shared_ptr<HGDIOBJ__>>& LiveObjects()
{
    static std::map<HGDIOBJ, std::shared_ptr<HGDIOBJ__>> objects;
    return objects;
}

// Finds stock and created objects alike; the layer's mutex must be held because of LiveObjects().
// A null handle finds nothing, since the empty stock slots are skipped and Register stores no
// null.
std::shared_ptr<HGDIOBJ__> FindObject(HGDIOBJ handle)
{
    for (const std::shared_ptr<HGDIOBJ__>& stock : StockObjects())
        if (stock && stock.get() == handle)
            return stock;
    const auto live = LiveObjects().find(handle);
    return live == LiveObjects().end() ? nullptr : live->second;
}

// An empty slot means nothing was selected yet, and stands for the stock object given as default.
HGDIOBJ Handle(const std::shared_ptr<HGDIOBJ__>& object, int stockDefault)
{
    return object ? object.get() : StockObjects()[std::size_t(stockDefault)].get();
}

// Takes the mutex itself, so the caller must not hold it. The handle is read before the move,
// which leaves object empty.
HGDIOBJ Register(std::shared_ptr<HGDIOBJ__> object)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    HGDIOBJ handle = object.get();
    LiveObjects().emplace(handle, std::move(object));
    return handle;
}

// Indexed by rop2 - 1, the codes running from R2_BLACK (1) to R2_WHITE (16). The pen or brush
// colour is OpenGL's source and the pixel its destination: R2_COPYPEN (13) picks entry 12,
// GL_COPY, and R2_NOT (6) picks entry 5, GL_INVERT.
constexpr std::array<GLenum, 16> kLogicOps = {
    GL_CLEAR, GL_NOR,   GL_AND_INVERTED, GL_COPY_INVERTED, GL_AND_REVERSE, GL_INVERT,     GL_XOR, GL_NAND,
    GL_AND,   GL_EQUIV, GL_NOOP,         GL_OR_INVERTED,   GL_COPY,        GL_OR_REVERSE, GL_OR,  GL_SET};

// One context per pixel format, made at first need and kept: drawing switches to it and back.
HGLRC DrawingContext(HDC hdc, int pixelFormat)
{
    static std::map<int, HGLRC> contexts;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    HGLRC& context = contexts[pixelFormat];
    if (!context)
        context = wglCreateContext(hdc);
    return context;
}

// Empty or inverted ranges draw nothing. Rectangle relies on this when the pen is wider than half
// the rectangle and the edges of the inside cross.
void FillPixels(int left, int top, int right, int bottom)
{
    if (left >= right || top >= bottom)
        return;
    glBegin(GL_QUADS);
    glVertex2i(left, top);
    glVertex2i(right, top);
    glVertex2i(right, bottom);
    glVertex2i(left, bottom);
    glEnd();
}

// Pixels [from, to) along one side of the outline, [acrossFrom, acrossTo) across it, in the
// pen's dashes when it has them.
void FillSide(bool horizontal, int from, int to, int acrossFrom, int acrossTo, const HGDIOBJ__& pen)
{
    // Cosmetic dash lengths; a wider pen draws solid, as GDI draws it.
    const bool dashed = pen.width == 1 && (pen.style == PS_DASH || pen.style == PS_DOT);
    const int on = pen.style == PS_DASH ? 18 : 3;
    const int off = pen.style == PS_DASH ? 6 : 3;
    // A solid side is one step of the whole length. With PS_DASH, 0 to 50 gives [0, 18), [24, 42)
    // and [48, 50), the last one cut at the end.
    for (int start = from; start < to; start += dashed ? on + off : to - from)
    {
        const int end = dashed ? std::min(to, start + on) : to;
        if (horizontal)
            FillPixels(start, acrossFrom, end, acrossTo);
        else
            FillPixels(acrossFrom, start, acrossTo, end);
    }
}

// COLORREF keeps red in the low byte: 0x336699 becomes red 0x99, green 0x66 and blue 0x33.
void SetColour(COLORREF colour)
{
    glColor3ub(GLubyte(colour & 0xFF), GLubyte((colour >> 8) & 0xFF), GLubyte((colour >> 16) & 0xFF));
}

} // namespace

// Returns the mode it replaces, or 0 on failure. The range check also keeps Rectangle's index into
// kLogicOps within 0 to 15.
int SetROP2(HDC hdc, int rop2)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    HDC__* dc = state.FindDC(hdc);
    if (!dc || rop2 < R2_BLACK || rop2 > R2_WHITE)
        return 0;
    return std::exchange(dc->gdi.current.rop2, rop2);
}

int GetROP2(HDC hdc)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    const HDC__* dc = state.FindDC(hdc);
    return dc ? dc->gdi.current.rop2 : 0;
}

HGDIOBJ GetStockObject(int index)
{
    return index >= 0 && index < int(StockObjects().size()) ? StockObjects()[std::size_t(index)].get() : nullptr;
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL)
        return nullptr;
    return Register(MakeObject(HGDIOBJ__::Pen, style, width, colour & 0xFFFFFF, false));
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    return Register(MakeObject(HGDIOBJ__::Brush, PS_SOLID, 1, colour & 0xFFFFFF, false));
}

// The object's kind picks the slot, so pen and brush are replaced independently. The device
// context shares ownership of what is selected, so DeleteObject on a selected object ends only its
// handle and drawing with it goes on.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    HDC__* dc = state.FindDC(hdc);
    std::shared_ptr<HGDIOBJ__> found = FindObject(object);
    if (!dc || !found)
        return nullptr;
    const bool pen = found->kind == HGDIOBJ__::Pen;
    std::shared_ptr<HGDIOBJ__>& slot = pen ? dc->gdi.current.pen : dc->gdi.current.brush;
    HGDIOBJ previous = Handle(slot, pen ? BLACK_PEN : WHITE_BRUSH);
    slot = std::move(found);
    return previous;
}

// Stock objects are not in LiveObjects(), so for them the call returns FALSE and they stay.
BOOL DeleteObject(HGDIOBJ object)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    return LiveObjects().erase(object) > 0 ? TRUE : FALSE;
}

int SaveDC(HDC hdc)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    HDC__* dc = state.FindDC(hdc);
    if (!dc)
        return 0;
    dc->gdi.saved.push_back(dc->gdi.current);
    return int(dc->gdi.saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDC)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    HDC__* dc = state.FindDC(hdc);
    if (!dc)
        return FALSE;
    const int depth = int(dc->gdi.saved.size());
    // Negative values count back from the newest: with 3 saved, -1 is level 3 and -3 is level 1,
    // while 0 and -4 both give level 0 and fail. The restored level and those above it are then
    // dropped, so restoring level 2 of 3 leaves 1.
    const int level = savedDC < 0 ? depth + 1 + savedDC : savedDC;
    if (level < 1 || level > depth)
        return FALSE;
    dc->gdi.current = dc->gdi.saved[std::size_t(level - 1)];
    dc->gdi.saved.resize(std::size_t(level - 1));
    return TRUE;
}

// Copies what it needs under the lock, draws with the layer's own context and then binds the
// caller's pair again, so the settings made below do not reach the caller's context. The right and
// bottom edges are exclusive: 10 to 20 covers pixels 10 to 19.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    int width = 0, height = 0, pixelFormat = 0;
    stGdiDrawingState::stSelection with;
    {
        // The lock ends with this block, since the mutex is not recursive and the wgl calls below
        // work on the same state. The copied selection shares ownership of pen and brush, so a
        // DeleteObject in the meantime cannot free them.
        cWGLState& state = cWGLState::Get();
        std::lock_guard lock(state.Mutex());
        const HDC__* dc = state.FindDC(hdc);
        if (!dc || !dc->drawable || dc->drawable->pixelFormat == 0)
            return FALSE;
        width = dc->drawable->width;
        height = dc->drawable->height;
        pixelFormat = dc->drawable->pixelFormat;
        with = dc->gdi.current;
    }
    if (!with.pen)
        with.pen = StockObjects()[BLACK_PEN];
    if (!with.brush)
        with.brush = StockObjects()[WHITE_BRUSH];
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);

    HDC previousDC = wglGetCurrentDC();
    HGLRC previousContext = wglGetCurrentContext();
    HGLRC context = DrawingContext(hdc, pixelFormat);
    if (!context || !wglMakeCurrent(hdc, context))
    {
        // A failed bind leaves no context current, so the caller's pair is bound again here too.
        wglMakeCurrent(previousDC, previousContext);
        return FALSE;
    }
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1); // window pixels, y downwards
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DITHER);
    // Alpha is masked out; otherwise the logic operation would change it along with the colours.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(kLogicOps[std::size_t(with.rop2 - 1)]);
    // Outline and inside never overlap, so an inverting operation touches each pixel once.
    const int w = with.pen->style == PS_NULL ? 0 : with.pen->width;
    if (with.brush->style != PS_NULL)
    {
        SetColour(with.brush->colour);
        FillPixels(left + w, top + w, right - w, bottom - w);
    }
    if (w > 0)
    {
        SetColour(with.pen->colour);
        // The min and max keep the four sides apart in small rectangles. With top 0, bottom 4 and
        // a pen of 3, the top side takes [0, 3), bottomStart is raised from 1 to 3, the bottom
        // side takes [3, 4) and the upright sides get no rows.
        const int topEnd = std::min(top + w, bottom), bottomStart = std::max(bottom - w, topEnd);
        const int leftEnd = std::min(left + w, right), rightStart = std::max(right - w, leftEnd);
        FillSide(true, left, right, top, topEnd, *with.pen);
        FillSide(true, left, right, bottomStart, bottom, *with.pen);
        FillSide(false, topEnd, bottomStart, left, leftEnd, *with.pen);
        FillSide(false, topEnd, bottomStart, rightStart, right, *with.pen);
    }
    glFinish();
    wglMakeCurrent(previousDC, previousContext);
    return TRUE;
}
