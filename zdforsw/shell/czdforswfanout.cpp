// The add-in object's fan-out of view and mouse events to its pages.
#include "zdforsw/shell/czdforsw.h"

#include "zdforsw/pages/izdpage.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/views/cdocview.h"

namespace
{

// Walks a copy of the listeners front to back, skipping null entries and, with activeOnly, the
// pages that are not open: a page may close itself while it is called.
template <typename Act>
void ForEachPage(const std::vector<IZDPage*>& listeners, bool activeOnly, Act&& act)
{
    // The copy protects the walk when a call changes the listener list, but not the pages
    // themselves: a page has to stay allocated until the walk is over. IsActive is asked right
    // before each call, so a page closed by an earlier one is skipped.
    const std::vector<IZDPage*> pages = listeners;
    for (IZDPage* page : pages)
        if (page && (!activeOnly || page->IsActive()))
            act(*page);
}

// Whether an active page answers true; the pages after it are not asked.
template <typename Ask>
bool AnyActivePage(const std::vector<IZDPage*>& listeners, Ask&& ask)
{
    const std::vector<IZDPage*> pages = listeners;
    for (IZDPage* page : pages)
        if (page && page->IsActive() && ask(*page))
            return true;
    return false;
}

} // namespace

// Defines one handler for an event that carries x, y and flags. The statement in "before" runs
// ahead of the pages, so it cannot overwrite a flag value set during their calls.
#define ZDFORSW_FAN_OUT_XY(n, before)                                                                                  \
    void CZDForSW::FanOutMouseEvent##n(long x, long y, long flags)                                                     \
    {                                                                                                                  \
        before;                                                                                                        \
        ForEachPage(m_MouseListeners, true, [&](IZDPage& page) { page.OnMouseEvent##n(x, y, flags); });                \
    }

// Event 2 leaves both flags alone and event 5 raises both; the others in this list only clear the
// handled flag. FanOutMouseEvent6 clears both again, and FanOutMouseEvent10 reads them.
ZDFORSW_FAN_OUT_XY(1, m_bMouseEventHandled = 0)
ZDFORSW_FAN_OUT_XY(2, )
ZDFORSW_FAN_OUT_XY(4, m_bMouseEventHandled = 0)
ZDFORSW_FAN_OUT_XY(5, m_bMouseButtonHeld = 1; m_bMouseEventHandled = 1)
ZDFORSW_FAN_OUT_XY(7, m_bMouseEventHandled = 0)
ZDFORSW_FAN_OUT_XY(8, m_bMouseEventHandled = 0)
ZDFORSW_FAN_OUT_XY(9, m_bMouseEventHandled = 0)
#undef ZDFORSW_FAN_OUT_XY

void CZDForSW::FanOutMouseEvent3(long x, long y, long flags)
{
    m_bMouseEventHandled = 0;
    ForEachPage(m_MouseListeners, true, [&](IZDPage& page) { page.OnMouseEvent3(x, y, flags); });
    // After the pages, a click picks the scan under the cursor in the active view.
    if (CSwDocument* document = GetActiveDocument())
        if (CDocView* view = document->GetActiveDocView())
            view->PickTriangle(std::int32_t(x), std::int32_t(y), flags);
}

void CZDForSW::FanOutMouseEvent6(long x, long y, long flags)
{
    // Both flags drop before the pages are called, and the refresh is requested last, after the
    // pages have made their changes.
    m_bMouseButtonHeld = 0;
    m_bMouseEventHandled = 0;
    ForEachPage(m_MouseListeners, true, [&](IZDPage& page) { page.OnMouseEvent6(x, y, flags); });
    RequestActiveViewRefresh();
}

void CZDForSW::FanOutMouseEvent10(long x, long y, long flags)
{
    // Redraws once for a raised flag. After event 5 held and handled are both 1, so nothing is
    // redrawn here; with held 0 and handled 1 the flag is cleared first and the next call does not
    // redraw again.
    if (!m_bMouseButtonHeld && m_bMouseEventHandled)
    {
        m_bMouseEventHandled = 0;
        CComPtr<IDispatch> active;
        if (CComPtr<ISldWorks> host = GetSldWorks(this))
            host->get_ActiveDoc(&active);
        if (CComQIPtr<IModelDoc2> model{active})
            model->GraphicsRedraw2();
    }
    ForEachPage(m_MouseListeners, true, [&](IZDPage& page) { page.OnMouseEvent10(x, y, flags); });
}

void CZDForSW::FanOutMouseEvent11(long message, WPARAM wParam, LPARAM lParam)
{
    ForEachPage(m_MouseListeners, true, [&](IZDPage& page) { page.OnMouseEvent11(message, wParam, lParam); });
}

void CZDForSW::FanOutMouseEvent12(long x, long y, double px, double py, double pz)
{
    ForEachPage(m_MouseListeners, true, [&](IZDPage& page) { page.OnMouseEvent12(x, y, px, py, pz); });
}

bool CZDForSW::AnyPageNeedsViewUpdate()
{
    // The first page that answers true ends the search, so NeedsViewUpdate must not be relied on
    // to reach every page.
    return AnyActivePage(m_MouseListeners, [](IZDPage& page) { return page.NeedsViewUpdate(); });
}

void CZDForSW::NotifyPagesOnViewUpdate(CDocView* view)
{
    ForEachPage(m_MouseListeners, true, [&](IZDPage& page) { page.OnViewUpdate(view); });
}

void CZDForSW::CollectPagesDrawExtent(tAlignedBBox<float>& box)
{
    // The active pages share one box, one after the other; without an active page it comes back as
    // the caller passed it.
    ForEachPage(m_MouseListeners, true, [&](IZDPage& page) { page.AddDrawExtent(box); });
}

void CZDForSW::SetPagesViewTransformation(const cZDWTransformation& transformation)
{
    // Closed pages get the transformation too, so a page that opens later already holds the last
    // one set.
    ForEachPage(m_MouseListeners, false, [&](IZDPage& page) { page.SetViewTransformation(transformation); });
}

void CZDForSW::DrawActivePages(int phase, const cZDWTransformation& transformation)
{
    ForEachPage(m_MouseListeners, true, [&](IZDPage& page) { page.Draw(phase, transformation); });
}

bool CZDForSW::AnyPageWantsScreenOverlay()
{
    return AnyActivePage(m_MouseListeners, [](IZDPage& page) { return page.WantsScreenOverlay(); });
}

void CZDForSW::DrawPagesScreenOverlay(cOverlayGraphics& graphics)
{
    // Calls each active page, including one that answered false to WantsScreenOverlay.
    ForEachPage(m_MouseListeners, true, [&](IZDPage& page) { page.DrawScreenOverlay(graphics); });
}

cMeshObject* CZDForSW::GetActivePageMesh()
{
    cMeshObject* mesh = nullptr;
    // Answering true stops at the first active page even if it has no mesh. Null therefore means
    // either no active page or a first one without a target; later pages are not searched.
    AnyActivePage(m_MouseListeners, [&](IZDPage& page) {
        mesh = page.GetTargetMesh();
        return true;
    });
    return mesh;
}
