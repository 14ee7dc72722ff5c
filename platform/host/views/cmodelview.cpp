/*
 * Holds the camera of a document's view, draws its frames with OpenGL and reports changes,
 * painting and input to add-ins as events. Orientation, centre and scale (model units per pixel)
 * define the camera; PixelTransform and ModelPointAt convert between model and window with them.
 * Repaint brackets the drawing and its events between BeginFrame and EndFrame, after which
 * ReadFramePixels can fetch the picture. Window creates the drawing surface on demand and
 * BeginFrame the context. Close detaches the document, and from then on input, painting and change
 * events do nothing.
 */
#include "platform/host/views/cmodelview.h"

#include "platform/host/application/csldworks.h"
#include "platform/host/core/ccalllog.h"
#include "platform/host/core/variantarrays.h"
#include "platform/host/documents/cmodeldoc.h"
#include "platform/host/events/hostevents.h"
#include "platform/host/math/cmathutility.h"
#include "platform/host/views/glmathtransform.h"
#include "platform/wgl/headlesssurface.h"
#include "platform/win32/messages.h"
#include "platform/win32/thread.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{

// The live views' contexts: a new one joins their share group, as the host's views share their
// objects, so that buffers an add-in made while drawing one document serve every view.
std::vector<HGLRC>& LiveContexts()
{
    // One list for the whole process; BeginFrame adds to it and ReleaseContext removes from it.
    static std::vector<HGLRC> contexts;
    return contexts;
}

// A rotation whose rows are the images of the model axes in view coordinates (x right, y up,
// z towards the viewer).
stMathTransform Rows(std::array<double, 3> x, std::array<double, 3> y, std::array<double, 3> z)
{
    // Only the nine rotation entries are filled; the others keep the defaults of stMathTransform.
    stMathTransform t;
    for (int j = 0; j < 3; ++j)
    {
        t.data[j] = x[j];
        t.data[3 + j] = y[j];
        t.data[6 + j] = z[j];
    }
    return t;
}

stMathTransform Isometric()
{
    // A turn of 45 degrees about the vertical, then a tilt of atan(1/sqrt 2) about the screen's x.
    const double a = std::numbers::pi / 4;
    // With sin b = 0.577 and cos b = 0.816, the x axis lands on (0.707, -0.408, 0.577), y on (0,
    // 0.816, 0.577) and z on (-0.707, -0.408, 0.577). The equal last parts mean that all three
    // axes are shortened alike.
    const double b = std::atan(1 / std::sqrt(2.0));
    const stMathTransform turn = Rows({std::cos(a), 0, std::sin(a)}, {0, 1, 0}, {-std::sin(a), 0, std::cos(a)});
    const stMathTransform tilt = Rows({1, 0, 0}, {0, std::cos(b), std::sin(b)}, {0, -std::sin(b), std::cos(b)});
    return turn.Then(tilt);
}

// Half a degree per pixel of a middle-button drag.
constexpr double kTurnPerPixel = std::numbers::pi / 360.0;
// The depth the view's frame spans about its centre, in pixels.
constexpr double kFrameDepth = 1e5;

constexpr long MK_LBUTTON = 0x0001;
constexpr long MK_RBUTTON = 0x0002;
constexpr long MK_MBUTTON = 0x0010;

} // namespace

cMouse::cMouse(cCallLog* log) : m_Events({DIID_DMouseEvents}, this) { m_Events.SetLog(log); }

HRESULT cMouse::FindConnectionPoint(REFIID riid, IConnectionPoint** point)
{
    return m_Events.FindConnectionPoint(riid, point);
}

cModelView::cModelView(cModelDoc* document, cCallLog* log)
    : m_Document(document), m_Log(log), m_Events({DIID_DModelViewEvents}, this), m_Mouse(new cMouse(log)),
      m_Orientation(Isometric())
{
    m_Events.SetLog(log);
}

cModelView::~cModelView() { ReleaseContext(); }

void cModelView::ReleaseContext()
{
    if (m_Context)
    {
        // A context that is still current is detached first, so that the thread is not left with a
        // deleted one.
        if (wglGetCurrentContext() == m_Context)
            wglMakeCurrent(nullptr, nullptr);
        // The handle must leave the list before it dies, or the next view's BeginFrame could try
        // to share with a deleted context.
        std::erase(LiveContexts(), m_Context);
        wglDeleteContext(m_Context);
    }
    m_Context = nullptr;
    m_FrameDC = nullptr;
    m_HasFrame = false;
}

bool cModelView::ShowNamedView(const std::wstring& name)
{
    struct stNamed
    {
        const wchar_t* name;
        stMathTransform orientation;
    };
    // Each looks from its side of the model: Front from +Z, Back from -Z, Top from +Y (-Z down the
    // screen), Bottom from -Y, Right from +X and Left from -X (+Y up), Isometric from (1, 1, 1).
    const stNamed views[] = {
        {L"*Front", Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1})},
        {L"*Back", Rows({-1, 0, 0}, {0, 1, 0}, {0, 0, -1})},
        {L"*Top", Rows({1, 0, 0}, {0, 0, 1}, {0, -1, 0})},
        {L"*Bottom", Rows({1, 0, 0}, {0, 0, -1}, {0, 1, 0})},
        {L"*Right", Rows({0, 0, 1}, {0, 1, 0}, {-1, 0, 0})},
        {L"*Left", Rows({0, 0, -1}, {0, 1, 0}, {1, 0, 0})},
        {L"*Isometric", Isometric()},
        {L"*Trimetric", Isometric()},
        {L"*Dimetric", Isometric()},
    };
    // Names match exactly, case and asterisk included; an unknown name leaves the orientation as
    // it was and fires no event.
    for (const stNamed& view : views)
        if (name == view.name)
        {
            m_Orientation = view.orientation;
            m_OrientationName = name;
            Changed();
            return true;
        }
    return false;
}

void cModelView::ZoomToFit(const std::array<double, 6>& box)
{
    // The box (metres) fills the smaller side of the viewport with a margin of a tenth.
    m_Centre = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
    // The full diagonal is used rather than the box's outline on screen, so the scale does not
    // depend on the orientation. A box of 0.3 by 0.4 by 0 has a diagonal of 0.5; on a smaller side
    // of 550 pixels that gives 0.5 * 1.1 / 550 = 0.001 units per pixel.
    const double diagonal = std::sqrt((box[3] - box[0]) * (box[3] - box[0]) + (box[4] - box[1]) * (box[4] - box[1]) +
                                      (box[5] - box[2]) * (box[5] - box[2]));
    const int side = std::max(1, std::min(m_Width, m_Height));
    // A box without extent only moves the centre; a scale of 0 would make PixelTransform divide by
    // zero.
    m_Scale = diagonal > 0 ? diagonal * 1.1 / side : m_Scale;
    Changed();
}

void cModelView::SetSize(int width, int height)
{
    // At least one pixel each way, so that later sizes and divisions never meet zero.
    m_Width = std::clamp(width, 1, 16384);
    m_Height = std::clamp(height, 1, 16384);
    // Only an existing surface is resized; otherwise Window creates it later with the size stored
    // here.
    if (m_HasSurface)
        headless::SetWindowSurfaceSize(Window(), m_Width, m_Height);
    Changed();
}

HWND cModelView::Window()
{
    // The object's own address serves as the window handle, which makes it unique among living
    // views.
    HWND window = reinterpret_cast<HWND>(this);
    // Needs an attached document, so a closed view does not get a new surface. A failed attempt
    // leaves m_HasSurface false and is tried again on the next call.
    if (!m_HasSurface && m_Document && headless::IsAvailable())
        m_HasSurface = headless::SetWindowSurfaceSize(window, m_Width, m_Height);
    return m_HasSurface ? window : nullptr;
}

void cModelView::Changed()
{
    if (m_Document)
        m_Events.Fire(DIID_DModelViewEvents, ViewEvent::ViewChangeNotify);
}

void cModelView::Repaint()
{
    if (!m_Document || !m_UpdatesEnabled)
        return;
    // Event handlers may release their references to the view; this one keeps it alive until the
    // function ends.
    CComPtr<IModelView> keep(this);
    ++m_Repaints;
    // Without a surface or context the events below still fire, but nothing is drawn by the
    // display and EndFrame is skipped.
    const bool framed = BeginFrame();
    iModelDisplay* display = framed && m_Document->Application() ? m_Document->Application()->ModelDisplay() : nullptr;
    if (display)
        display->Draw(*m_Document);
    // The order matters to what ends up on top: the model is already drawn, and handlers of these
    // events draw over it while the view's context is current.
    m_Events.Fire(DIID_DModelViewEvents, ViewEvent::RepaintNotify, {EventLong(0)});
    m_Events.Fire(DIID_DModelViewEvents, ViewEvent::PickDrawNotify);
    m_Events.Fire(DIID_DModelViewEvents, ViewEvent::BufferSwapNotify);
    // Sketches and markers after the add-ins' main drawing (their scans), before their overlays.
    if (display && m_Document)
        display->DrawOnSurfaces(*m_Document);
    m_Events.Fire(DIID_DModelViewEvents, ViewEvent::OverlayDrawNotify);
    // Ends the frame before the post notification, so its handlers run with the earlier context
    // current again and the picture ready to read.
    if (framed)
        EndFrame();
    m_Events.Fire(DIID_DModelViewEvents, ViewEvent::RepaintPostNotify);
}

bool cModelView::BeginFrame()
{
    HWND window = Window();
    if (!window)
        return false;
    HDC dc = GetDC(window);
    if (!dc)
        return false;
    // The context is made once and kept for later frames; ReleaseContext clears it.
    if (!m_Context)
    {
        PIXELFORMATDESCRIPTOR pfd{};
        pfd.nSize = sizeof pfd;
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = 32;
        pfd.cDepthBits = 24;
        pfd.cStencilBits = 8;
        pfd.iLayerType = PFD_MAIN_PLANE;
        // Windows lets a window's pixel format be set only once, so a format already there is
        // kept.
        if (GetPixelFormat(dc) == 0 && !SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd))
            return false;
        m_Context = wglCreateContext(dc);
        if (!m_Context)
            return false;
        // Sharing is set up right after creation, while the new context holds no objects of its
        // own. Any living context will do as partner, since the earlier ones were joined the same
        // way.
        if (!LiveContexts().empty())
            wglShareLists(LiveContexts().front(), m_Context);
        LiveContexts().push_back(m_Context);
    }
    // Remembered so that EndFrame can put back whatever context the caller was using.
    m_PreviousDC = wglGetCurrentDC();
    m_PreviousContext = wglGetCurrentContext();
    if (!wglMakeCurrent(dc, m_Context))
        return false;
    m_FrameDC = dc;
    // Set again for each frame, because SetSize may have changed the size since the last one.
    glViewport(0, 0, m_Width, m_Height);
    glDisable(GL_DITHER);
    glClearColor(0.78f, 0.82f, 0.88f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The usual eye space of OpenGL (x right, y up, z towards the viewer): the window-pixel
    // transform (y down, depth away from the viewer) with y and depth turned back.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel. Window y grows downwards and is negated below, so row 0 lands at the
    // top edge 0 and row m_Height at the bottom edge -m_Height.
    glOrtho(0, m_Width, -m_Height, 0, -kFrameDepth, kFrameDepth);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScaled(1, -1, -1);
    // OpenGL applies the matrix multiplied last to the points first: model to pixels, then the
    // flip of y and depth, then the projection.
    MultiplyGLMatrix(PixelTransform());
    return true;
}

void cModelView::EndFrame()
{
    // Waits until the drawing is complete, before the context is given up and the pixels may be
    // read.
    glFinish();
    m_HasFrame = true;
    wglMakeCurrent(m_PreviousDC, m_PreviousContext);
}

bool cModelView::ReadFramePixels(std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    // Fails until a frame has been finished, and again after ReleaseContext has dropped the
    // context.
    if (!m_HasFrame || !m_Context || !m_FrameDC)
        return false;
    // The caller's context is saved and restored, so reading can happen in the middle of other
    // OpenGL work.
    HDC previousDC = wglGetCurrentDC();
    HGLRC previous = wglGetCurrentContext();
    if (!wglMakeCurrent(m_FrameDC, m_Context))
        return false;
    const bool read = headless::ReadSurfacePixels(m_FrameDC, rgba, width, height);
    wglMakeCurrent(previousDC, previous);
    return read;
}

void cModelView::SetSectionPlanes(const std::vector<std::array<double, 6>>& planes)
{
    // Keeps the first three planes at most: given five, the last two are dropped. An empty list
    // removes the section.
    m_SectionPlanes.assign(planes.begin(), planes.begin() + std::min<std::size_t>(planes.size(), 3));
}

HRESULT cModelView::GetSectionPlane(long index, double point[3], double normal[3])
{
    if (!point || !normal)
        return E_POINTER;
    // The index counts from 0. Past the last plane the answer is S_FALSE, which still passes
    // SUCCEEDED, and the two arrays are left untouched; a caller can count up until it sees
    // S_FALSE.
    if (index < 0 || static_cast<std::size_t>(index) >= m_SectionPlanes.size())
        return S_FALSE;
    for (int i = 0; i < 3; ++i)
    {
        // Each plane is stored as six numbers, the point first and the normal after it.
        point[i] = m_SectionPlanes[std::size_t(index)][i];
        normal[i] = m_SectionPlanes[std::size_t(index)][3 + i];
    }
    return S_OK;
}

void cModelView::Deliver(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    // The message is posted to the calling thread and taken out again at once. Taking it is what
    // makes Windows run the thread's WH_GETMESSAGE hooks, and removing it keeps a later message
    // loop from handling it a second time.
    if (::PostThreadMessageW(::GetCurrentThreadId(), message, wParam, lParam))
    {
        // A window of -1 restricts the search to messages posted to the thread itself, and the
        // equal bounds to this one message number.
        MSG taken{};
        ::PeekMessageW(&taken, reinterpret_cast<HWND>(-1), message, message, PM_REMOVE);
    }
}

void cModelView::Wheel(int delta, int x, int y)
{
    if (!m_Document)
        return;
    CComPtr<IModelView> keep(this);
    // The delta goes into the high word as 16 bits. Passing through the unsigned type keeps a
    // negative sign from spreading into higher bits: -120 becomes 0xFF88, so wParam is 0xFF880000.
    const WPARAM wParam = static_cast<WPARAM>(static_cast<std::uint16_t>(static_cast<std::int16_t>(delta))) << 16;
    // y in the high word, x in the low one: x = 100 and y = 50 give 0x00320064.
    const LPARAM lParam = static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                                              static_cast<std::uint16_t>(x));
    Deliver(WM_MOUSEWHEEL, wParam, lParam);
    m_Mouse->Events().Fire(
        DIID_DMouseEvents, MouseEvent::MouseNotify,
        {EventLong(WM_MOUSEWHEEL), EventLong(static_cast<long>(wParam)), EventLong(static_cast<long>(lParam))});
    // Checked again, as a handler may have closed the view. A delta of 0 is still reported above
    // but does not zoom.
    if (!m_Document || delta == 0)
        return;
    // The model point under the pixel stays where it is.
    const std::array<double, 3> before = ModelPointAt(x, y);
    // A notch of 120 divides the scale by 1.1, which zooms in; -120 multiplies it by 1.1. The
    // clamp to 50 notches keeps one call from driving the scale to zero or infinity.
    m_Scale *= std::pow(1.1, -std::clamp(delta, -120 * 50, 120 * 50) / 120.0);
    const std::array<double, 3> after = ModelPointAt(x, y);
    // In a front view 800 pixels wide at scale 0.001, pixel x = 600 lies 0.2 right of the centre.
    // After one notch in it would lie 0.1818 away, so the centre moves right by 0.0182 and the
    // point stays under the pixel.
    for (int i = 0; i < 3; ++i)
        m_Centre[i] += before[i] - after[i];
    Changed();
}

void cModelView::Key(unsigned virtualKey)
{
    if (!m_Document)
        return;
    Deliver(WM_KEYDOWN, virtualKey, 1);
    // For a key release, Windows sets the top two bits (key was down, key is going up) beside the
    // repeat count of 1.
    Deliver(WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
}

std::array<double, 3> cModelView::ModelPointAt(int x, int y) const
{
    // View coordinates of the pixel, then back through the orientation about the centre.
    const std::array<double, 3> view = {(x - m_Width / 2.0) * m_Scale, (m_Height / 2.0 - y) * m_Scale, 0};
    const std::optional<stMathTransform> back = m_Orientation.Inverse();
    const std::array<double, 3> offset = back ? back->ApplyToVector(view) : view;
    return {m_Centre[0] + offset[0], m_Centre[1] + offset[1], m_Centre[2] + offset[2]};
}

void cModelView::Mouse(eMouseAction action, int x, int y, long keys)
{
    if (!m_Document)
        return;
    CComPtr<IModelView> keep(this);
    cEventSource& events = m_Mouse->Events();
    // The held keys are merged into the button flags: a left press with MK_SHIFT (4) reports 1 | 4
    // = 5.
    auto fire = [&](DISPID dispid, long flags) {
        events.Fire(DIID_DMouseEvents, dispid, {EventLong(x), EventLong(y), EventLong(flags | keys)});
    };
    auto select = [&] {
        // Computed when called, after the button events, so it reflects any change of view their
        // handlers made.
        const std::array<double, 3> p = ModelPointAt(x, y);
        events.Fire(DIID_DMouseEvents, MouseEvent::MouseSelectNotify,
                    {EventLong(x), EventLong(y), CComVariant(p[0]), CComVariant(p[1]), CComVariant(p[2])});
    };
    switch (action)
    {
    case eMouseAction::Move:
        fire(MouseEvent::MouseMoveNotify, 0);
        break;
    case eMouseAction::DragMove:
        fire(MouseEvent::MouseMoveNotify, MK_LBUTTON);
        break;
    case eMouseAction::LeftDown:
        fire(MouseEvent::MouseLBtnDownNotify, MK_LBUTTON);
        break;
    case eMouseAction::LeftUp:
        // No button flag on a release, since the button is no longer down by then.
        fire(MouseEvent::MouseLBtnUpNotify, 0);
        select();
        break;
    case eMouseAction::LeftClick:
        fire(MouseEvent::MouseLBtnDownNotify, MK_LBUTTON);
        fire(MouseEvent::MouseLBtnUpNotify, 0);
        select();
        break;
    case eMouseAction::LeftDoubleClick:
        fire(MouseEvent::MouseLBtnDblClkNotify, MK_LBUTTON);
        break;
    case eMouseAction::RightClick:
        fire(MouseEvent::MouseRBtnDownNotify, MK_RBUTTON);
        fire(MouseEvent::MouseRBtnUpNotify, 0);
        break;
    case eMouseAction::MiddleDown:
        m_LastMiddle = {x, y};
        fire(MouseEvent::MouseMBtnDownNotify, MK_MBUTTON);
        break;
    case eMouseAction::MiddleDragMove:
        fire(MouseEvent::MouseMoveNotify, MK_MBUTTON);
        // Turns by the step since the last position, not since the press, so the move events of a
        // drag add up. The event goes out first, so its handlers still see the old orientation.
        Turn(x - m_LastMiddle[0], y - m_LastMiddle[1]);
        m_LastMiddle = {x, y};
        break;
    case eMouseAction::MiddleUp:
        fire(MouseEvent::MouseMBtnUpNotify, 0);
        break;
    }
}

void cModelView::Turn(int dx, int dy)
{
    // No movement means no turn, and a named view keeps its name.
    if (dx == 0 && dy == 0)
        return;
    // About the screen's vertical for a sideways move, about its horizontal for an upward one.
    const double a = dx * kTurnPerPixel, b = dy * kTurnPerPixel;
    // A drag of 180 pixels to the right makes a = pi/2: the axis that pointed at the viewer now
    // points right, so the near side of the model follows the pointer.
    const stMathTransform sideways = Rows({std::cos(a), 0, -std::sin(a)}, {0, 1, 0}, {std::sin(a), 0, std::cos(a)});
    const stMathTransform upwards = Rows({1, 0, 0}, {0, std::cos(b), std::sin(b)}, {0, -std::sin(b), std::cos(b)});
    // The turns are applied after the present orientation, hence about the screen's axes and not
    // the model's.
    m_Orientation = m_Orientation.Then(sideways).Then(upwards);
    // The turned view no longer matches the named one it may have started from.
    m_OrientationName.clear();
    Changed();
}

void cModelView::Close()
{
    if (!m_Document)
        return;
    CComPtr<IModelView> keep(this);
    // Fired while the document is still attached and the context exists, so handlers can release
    // what they drew with.
    m_Events.Fire(DIID_DModelViewEvents, ViewEvent::DestroyNotify2, {EventLong(0)});
    // Cleared before the surface goes, because Window would otherwise create a new one on request.
    m_Document = nullptr;
    ReleaseContext();
    if (m_HasSurface)
        headless::RemoveWindowSurface(reinterpret_cast<HWND>(this));
    m_HasSurface = false;
}

HRESULT cModelView::FindConnectionPoint(REFIID riid, IConnectionPoint** point)
{
    return m_Events.FindConnectionPoint(riid, point);
}

HRESULT cModelView::get_Transform(IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = NewMathTransform(PixelTransform());
    return S_OK;
}

stMathTransform cModelView::PixelTransform() const
{
    // Model points to window pixels: the orientation with y and z turned to the window's (y down,
    // depth away from the viewer), s = pixels per model unit, the view centre at the viewport's.
    stMathTransform value = m_Orientation;
    // m_Scale is units per pixel, so its inverse is pixels per unit: 0.001 gives 1000.
    const double s = 1 / m_Scale;
    for (int i = 0; i < 3; ++i)
    {
        // Each row holds the image of one model axis, so negating its second and third entries
        // flips y and depth of the result.
        value.data[3 * i + 1] = -value.data[3 * i + 1];
        value.data[3 * i + 2] = -value.data[3 * i + 2];
    }
    // Taken before the translation and scale entries are written, so the centre passes through the
    // flipped orientation.
    const std::array<double, 3> centre = value.ApplyToVector(m_Centre);
    // In a front view 800 wide with s = 1000 and the centre at x = 0.05, this is 400 - 50 = 350;
    // the centre then maps to 50 + 350 = 400, the middle of the window.
    value.data[9] = m_Width / 2.0 - s * centre[0];
    value.data[10] = m_Height / 2.0 - s * centre[1];
    value.data[11] = -s * centre[2];
    value.data[12] = s;
    value.data[13] = value.data[14] = value.data[15] = 0.0;
    return value;
}

HRESULT cModelView::HasPerspective(VARIANT_BOOL* retval) { return Answer(m_Perspective, retval); }

HRESULT cModelView::GraphicsRedraw(VARIANT)
{
    // Counts requests, including those made while updates are off; m_Repaints counts only the
    // repaints carried out.
    ++m_Redraws;
    if (m_Log)
        m_Log->Record(L"IModelView::GraphicsRedraw");
    Repaint();
    return S_OK;
}

HRESULT cModelView::RepaintView()
{
    if (m_Log)
        m_Log->Record(L"IModelView::RepaintView");
    Repaint();
    return S_OK;
}

HRESULT cModelView::get_EnableGraphicsUpdate(VARIANT_BOOL* retval) { return Answer(m_UpdatesEnabled, retval); }

HRESULT cModelView::put_EnableGraphicsUpdate(VARIANT_BOOL value)
{
    // Any value other than VARIANT_FALSE turns updates on. While they are off, Repaint returns
    // without drawing or firing events, and turning them on does not repaint by itself.
    m_UpdatesEnabled = value != VARIANT_FALSE;
    if (m_Log)
        m_Log->Record(std::wstring(L"IModelView::EnableGraphicsUpdate(") + (m_UpdatesEnabled ? L"true)" : L"false)"));
    return S_OK;
}

HRESULT cModelView::get_DisplayWhenAdded(VARIANT_BOOL* retval) { return Answer(m_DisplayWhenAdded, retval); }

HRESULT cModelView::put_DisplayWhenAdded(VARIANT_BOOL value)
{
    m_DisplayWhenAdded = value != VARIANT_FALSE;
    return S_OK;
}

HRESULT cModelView::GetMouse(IDispatch** retval) { return HandOut(static_cast<IMouse*>(m_Mouse.p), retval); }

HRESULT cModelView::GetViewHWnd(long long* retval)
{
    if (!retval)
        return E_POINTER;
    // The view's window is the view itself (its drawable made on first use); 0 without a display.
    *retval = static_cast<long long>(reinterpret_cast<std::uintptr_t>(Window()));
    return S_OK;
}

// Hands out null, so a walk through the views ends after this one.
HRESULT cModelView::GetNext(IDispatch** retval) { return HandOut(static_cast<IDispatch*>(nullptr), retval); }
