/*
 * Connects one host view to the add-in: it subscribes to the view's events, keeps a copy of the
 * camera transformation, tells the pages about changes and renders an off-screen image for
 * picking. Init must come before AttachEventHandlers, which subscribes to the host view stored
 * there. Changes gather in a dirty flag until a repaint delivers them to the pages. BeginGL and
 * EndGL bracket the pages' off-screen drawing, and EndGL records whether the pixels reached the
 * image.
 */
#include "zdforsw/views/cdocview.h"

#include <GL/gl.h>
#include <algorithm>
#include <array>
#include <cstdio>

#include "zdforsw/common/eventsinkversion.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/swdocument/hostdatahelpers.h"
#include "zdforsw/views/cmousehandler.h"

namespace
{

// Column-major OpenGL matrix of p -> s R p + t.
void ViewMatrix(const cZDWTransformation& view, double m[16])
{
    const std::array<double, 16>& v = view.Values();
    const double s = view.GetScale();
    for (int c = 0; c < 3; ++c)
    {
        // The source is stored by rows and OpenGL reads by columns, so the indices swap: row 0,
        // column 1 goes from v[1] to m[4]. The translation sits at 3, 7 and 11 in the source and
        // is not scaled.
        for (int r = 0; r < 3; ++r)
            m[c * 4 + r] = s * v[r * 4 + c];
        m[c * 4 + 3] = 0.0;
    }
    m[12] = v[3];
    m[13] = v[7];
    m[14] = v[11];
    m[15] = 1.0;
}

} // namespace

CDocView::CDocView() = default;

CDocView::~CDocView()
{
    // The mouse handler is reference counted and gets a release, while the image is owned outright
    // and deleted. After a successful detach the handler is already null.
    if (m_pMouseHandler)
        m_pMouseHandler->Release();
    delete m_pImage;
}

void CDocView::Init(IZDAddinServices* addin, IModelView* hostView, IZDDocument* document)
{
    // The add-in and the document are kept as plain pointers without a reference; only the host
    // view is counted.
    m_pAddin = addin;
    m_pDocument = document;
    m_iModelView = hostView;
    ReadTransformation();
}

void CDocView::ReadTransformation()
{
    m_Transformation.SetIdentity();
    CComPtr<IDispatch> transform;
    if (m_iModelView && m_pDocument)
        m_iModelView->get_Transform(&transform);
    CComQIPtr<IMathTransform> hostTransform(transform);
    MathTransformToMatrix(hostTransform, m_Transformation.Values(),
                          m_pDocument ? m_pDocument->GetArrayUtility() : nullptr);
}

bool CDocView::AttachEventHandlers()
{
    if (!m_iModelView)
        return false;
    SetEventTypeLibVersion<tViewSink>(*this, static_cast<WORD>(m_pAddin ? m_pAddin->GetHostMajorVersion() : 0));
    if (FAILED(DispEventAdvise(m_iModelView)))
        return false;
    // A view whose mouse-event object is not subscribed would draw but pass no click to a page: it
    // fails to attach, its view subscription undone.
    if (!AttachMouseHandler())
    {
        DispEventUnadvise(m_iModelView);
        tViewSink::TypeInfoHolder().libid = GUID_NULL;
        return false;
    }
    // The host gives the window handle as a 64-bit integer, narrowed to pointer width before the
    // cast. A zero handle leaves the renderer unattached, yet attaching still succeeds.
    long long window = 0;
    m_iModelView->GetViewHWnd(&window);
    HWND hostWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
    if (hostWindow)
        m_Renderer.AttachToHostWindow(&hostWindow);
    m_bHardwareFrameCache = false;
    m_bAttached = true;
    return true;
}

bool CDocView::AttachMouseHandler()
{
    CComObject<CMouseHandler>* handler = nullptr;
    if (FAILED(CComObject<CMouseHandler>::CreateInstance(&handler)))
        return false;
    // CreateInstance returns an object with a count of zero. This pointer takes the first
    // reference, so the failure path below destroys the handler by itself.
    const CComPtr<IMouseHandler> created(handler);
    m_iModelView->GetMouse(&m_iMouse);
    handler->Init(m_pAddin, m_iMouse, this);
    if (!handler->AttachEventHandlers())
    {
        handler->DetachEventHandlers();
        m_iMouse.Release();
        return false;
    }
    // A second reference for the raw member, which outlives the local pointer; DetachEventHandlers
    // or the destructor gives it back.
    handler->AddRef();
    m_pMouseHandler = handler;
    return true;
}

bool CDocView::DetachEventHandlers()
{
    // The host may drop its last reference on us while we unsubscribe.
    const CComPtr<IDocView> self(this);
    if (m_iModelView)
        m_iModelView->put_EnableGraphicsUpdate(VARIANT_TRUE);
    // Unsubscribing first: a refusal leaves the view whole and still drawing.
    if (m_iModelView && m_dwEventCookie != ATL_SINK_UNCONNECTED && FAILED(DispEventUnadvise(m_iModelView)))
        return false;
    tViewSink::TypeInfoHolder().libid = GUID_NULL;
    m_Canvas.Release();
    m_Renderer.Release();
    m_FrameStore.Release();
    if (m_pMouseHandler)
    {
        m_pMouseHandler->DetachEventHandlers();
        m_pMouseHandler->Release();
        m_pMouseHandler = nullptr;
    }
    m_iMouse.Release();
    m_bAttached = false;
    // The controller finds its entry by the host view, so a local reference keeps that pointer
    // usable after the member is cleared. Detaching again finds no host view and returns false.
    const CComPtr<IModelView> hostView = m_iModelView;
    m_iModelView.Release();
    return m_pDocument && hostView && m_pDocument->RemoveDocView(hostView) != 0;
}

bool CDocView::IsDocumentImporting() const { return m_pDocument && m_pDocument->IsImportInProgress(); }

bool CDocView::IsRedrawDeferred() const { return m_pAddin && m_pAddin->IsMouseEventHandled(); }

void CDocView::SetViewport(const RECT& viewport)
{
    if (viewport.left != m_rcViewport.left || viewport.top != m_rcViewport.top ||
        viewport.right != m_rcViewport.right || viewport.bottom != m_rcViewport.bottom)
        m_bDirty = true;
    m_rcViewport = viewport;
}

void CDocView::UpdatePagesIfDirty()
{
    // A deferred redraw returns with the flag still set, so the update waits for a later repaint
    // instead of being lost.
    if (!m_pAddin || IsRedrawDeferred() || !m_bDirty)
        return;
    const bool visible = m_rcViewport.right - m_rcViewport.left > 0 && m_rcViewport.bottom - m_rcViewport.top > 0;
    if (m_pAddin->AnyPageNeedsViewUpdate() && visible)
        m_pAddin->NotifyPagesOnViewUpdate(this);
    m_bDirty = false;
}

void CDocView::SetFrameReuseLevel(std::int32_t level)
{
    // Stored before the redraw is requested, so that the passes it sets off find the new level.
    m_nFrameReuseLevel = level;
    if (m_iModelView)
    {
        VARIANT everything;
        VariantInit(&everything);
        m_iModelView->GraphicsRedraw(everything);
    }
}

HRESULT CDocView::OnDestroy(long)
{
    // The members are cleared before detaching because this object may be gone when
    // DetachEventHandlers returns; nothing after that call may touch them.
    delete m_pImage;
    m_pImage = nullptr;
    m_bImageValid = false;
    DetachEventHandlers();
    return S_OK;
}

HRESULT CDocView::OnViewChanged()
{
    // The highlighted section stands out only until the user turns or zooms the view.
    if (m_pDocument)
        m_pDocument->ClearHighlightedSection();
    ReadTransformation();
    if (m_pAddin)
        m_pAddin->SetPagesViewTransformation(m_Transformation);
    SetDirty();
    return S_OK;
}

HRESULT CDocView::OnViewUpdated()
{
    // Read before the pages are told, so that they see the view as it was just painted.
    ReadTransformation();
    UpdatePagesIfDirty();
    return S_OK;
}

HRESULT CDocView::OnDrawFinalPass()
{
    if (m_pAddin)
        m_pAddin->DrawActivePages(2, m_Transformation);
    m_nFrameReuseLevel = 0;
    return S_OK;
}

bool CDocView::BeginGL(std::wstring* report)
{
    m_bImageValid = false;
    // A rendering that was started but not ended is finished first, or its saved matrix mode would
    // be overwritten.
    if (m_bOffscreenStarted)
        EndGL();
    double view[16];
    ViewMatrix(m_Transformation, view);
    const int width = m_rcViewport.right - m_rcViewport.left;
    const int height = m_rcViewport.bottom - m_rcViewport.top;
    if (width < 1 || height < 1)
        return false;
    if (report)
    {
        wchar_t line[96];
        std::swprintf(line, 96, L"Window: %d, %d, %d, %d\r\n", int(m_rcViewport.left), int(m_rcViewport.right),
                      int(m_rcViewport.top), int(m_rcViewport.bottom));
        *report += line;
    }
    if (!m_pImage)
        m_pImage = new cGDIPImage;
    // The canvas hands its rows over already top-down, so the image is made unflipped.
    if (!m_pImage->Create(std::uint32_t(width), std::uint32_t(height), 1, 0, false))
        return false;
    if (!m_Canvas.Create(width, height, report))
        return false;
    // Set only once the canvas exists, so the failures above leave EndGL nothing to undo.
    m_bOffscreenStarted = true;

    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Reversed depth: cleared to 0, nearer fragments have the greater depth. Clearing with the
    // final depth keeps a page that enables the depth test from drawing nothing.
    glClearDepth(0.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GLint mode = GL_MODELVIEW;
    // glPushMatrix acts on the stack of the current mode, so that mode is remembered for EndGL to
    // pop the same stack.
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    m_nSavedMatrixMode = mode;
    glPushMatrix();

    // Pixel (x, y) is sampled at its centre, which the view's transformation puts at (x, y) (it
    // rounds to the nearest pixel), so that the image names what the tools project into that pixel.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    tAlignedBBox<float> box;
    if (m_pAddin)
        m_pAddin->CollectPagesDrawExtent(box);
    // Without a valid extent a fixed depth range of -1000 to 1000 is used.
    if (box.IsValid())
    {
        // The half-diagonal bounds the box under any rotation. With scale 2 and half-diagonal 5, d
        // is 20; if the centre's view depth cz is 50, near is min(-70, -20) = -70 and far is
        // max(-30, 20) = 20, widened by 1 at each end. The signs flip because glOrtho measures
        // distances along negative z.
        const double d = 2.0 * m_Transformation.GetScale() * box.GetHalfDiagonal();
        const auto centre = box.GetCenter();
        const double cz = view[2] * centre.x + view[6] * centre.y + view[10] * centre.z + view[14];
        const float zNear = float(std::min(-cz - d, -d));
        const float zFar = float(std::max(-cz + d, d));
        glOrtho(-0.5, width - 0.5, -0.5, height - 0.5, double(zNear) - 1.0, double(zFar) + 1.0);
    }
    else
        glOrtho(-0.5, width - 0.5, -0.5, height - 0.5, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMultMatrixd(view);
    // Only depth writing and the comparison are set here; enabling the depth test is left to the
    // drawing code.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_GEQUAL);
    return true;
}

void CDocView::EndGL()
{
    if (!m_bOffscreenStarted)
        return;
    m_bOffscreenStarted = false;
    // The matrix calls act on whichever context is current, so they are skipped when it is no
    // longer the canvas's own.
    if (m_Canvas.IsCurrent())
    {
        glMatrixMode(static_cast<GLenum>(m_nSavedMatrixMode));
        glPopMatrix();
        glFinish();
    }
    // A failed copy keeps the image object but marks it invalid, so HasOffscreenImage answers
    // false. The release below also covers the case where no copy was tried.
    m_bImageValid = m_pImage && m_Canvas.CopyToAndRelease(*m_pImage);
    m_Canvas.Release();
}
