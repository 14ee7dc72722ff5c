/*
 * Keeps the state that the add-in's pages share and wraps the host calls they make. Show comes
 * first, because creating the host page and refreshing the view need the application pointer it
 * stores; AttachHandler must then precede CreateHostPage, and Open shows nothing until that has
 * succeeded. ReleasePage takes all of this down again. The scene pointers are borrowed:
 * SetTargetObject sets them and ResetDocument forgets them, whereas the host interfaces are held
 * by counted references.
 */
#include "zdforsw/pages/izdpage.h"

#include "appkernel/core/mesh/cmeshtriangle.h"
#include "appservices/localise.h"
#include "platform/win32/shell.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/cbitmaphandler.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/common/textarray.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/handlers/tpmphandler.h"
#include "zdforsw/swdocument/hostcomponents.h"
#include "zdforsw/updates/updateendpoints.h"
#include "zdforsw/views/cdocview.h"

void IZDPage::Show(IZDAddinServices* addin)
{
    m_pAddin = addin;
    m_iSldWorks = ::GetSldWorks(addin);
}

// The handler is a raw pointer and needs releasing by hand; after ReleasePage it is already null
// and this does nothing.
IZDPage::~IZDPage() { AttachHandler(nullptr, nullptr); }

void IZDPage::ReleasePage()
{
    m_iOpenedOn.Release();
    // The handler is still bound here, so callbacks the host makes while closing reach the page;
    // it is unbound only afterwards.
    if (m_iHostPage)
        m_iHostPage->Close(VARIANT_FALSE);
    m_iHostPage.Release();
    AttachHandler(nullptr, nullptr);
    m_iSldWorks.Release();
    m_pAddin = nullptr;
}

void IZDPage::AttachHandler(IUnknown* handler, cPageHandlerBinding* binding)
{
    // The old handler is unbound before it goes, so that a host still holding it reaches no page.
    if (m_pHandlerBinding)
        m_pHandlerBinding->SetPage(nullptr);
    if (m_pHandler)
        m_pHandler->Release();
    // No AddRef: the caller's reference becomes the page's, and the next call gives it back.
    m_pHandler = handler;
    m_pHandlerBinding = binding;
}

bool IZDPage::CreateHostPage(const std::wstring& title, long options)
{
    // The query yields null for a missing handler as well as for one without IDispatch, so one
    // test covers both.
    CComQIPtr<IDispatch> handler{m_pHandler};
    if (!m_iSldWorks || !handler)
        return false;
    long errors = 0;
    CComPtr<IDispatch> page;
    m_iSldWorks->CreatePropertyManagerPage(CComBSTR(title.c_str()), options, handler, &errors, &page);
    // Released first because the query below overwrites the raw pointer, and because a failed
    // creation must not return true on account of an earlier page.
    m_iHostPage.Release();
    if (errors == 0 && page)
        page->QueryInterface(IID_IPropertyManagerPage2, reinterpret_cast<void**>(&m_iHostPage));
    return m_iHostPage != nullptr;
}

void IZDPage::SetWandSeed(cMeshTriangle* triangle)
{
    // Fixed once per seed, so applying the wand repeatedly does not toggle: a selected triangle
    // gives false and is deselected each time, an unselected one gives true.
    m_bWandTarget = !(triangle && triangle->IsSelected());
    m_pWandSeed = triangle;
}

cMeshTriangle* IZDPage::ApplyWandSeed()
{
    if (m_pWandSeed)
    {
        if (m_bWandTarget)
            m_pWandSeed->Select();
        else
            m_pWandSeed->Deselect();
    }
    return m_pWandSeed;
}

bool IZDPage::PickWidgetHandle(long x, long y, cGDIPImage& image)
{
    const auto* bits = static_cast<const std::uint8_t*>(image.LockBits(nullptr, true));
    const stPickPixels pixels{bits, image.GetWidth(), image.GetHeight(), image.GetStride()};
    // A failed lock gives null bits, which skips the pick and reports no change. The pick must
    // finish before the unlock, since pixels points into the locked memory.
    const bool changed =
        bits && m_Widget.PickHandle(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), pixels);
    image.UnlockBits();
    return changed;
}

void IZDPage::ResetDocument()
{
    m_pTargetMesh = nullptr;
    m_pPointCloud = nullptr;
    m_pTargetObject = nullptr;
    m_pWandSeed = nullptr;
    m_iTargetFeature.Release();
    m_ReferenceMeshes.clear();
}

void IZDPage::SetTargetObject(ISceneObject* object, IFeature* feature, const std::wstring& name)
{
    m_pTargetObject = object;
    // Each cast gives null for another type, so setting a mesh also clears an earlier point cloud,
    // and a null object clears both.
    m_pTargetMesh = dynamic_cast<cMeshObject*>(object);
    m_pPointCloud = dynamic_cast<cVectorPointCloudObject*>(object);
    m_iTargetFeature = feature;
    m_ObjectName = name;
}

void IZDPage::RefreshView(int level)
{
    CComPtr<IDispatch> active;
    if (!m_iSldWorks || FAILED(m_iSldWorks->get_ActiveDoc(&active)))
        return;
    CComQIPtr<IModelDoc2> model{active};
    if (!model)
        return;
    CComPtr<IDispatch> viewDispatch;
    model->get_ActiveView(&viewDispatch);
    CComQIPtr<IModelView> modelView{viewDispatch};
    if (!modelView)
    {
        model->GraphicsRedraw2();
        return;
    }
    IZDDocument* controller = m_pAddin ? m_pAddin->FindDocument(model) : nullptr;
    if (CDocView* view = controller ? controller->GetActiveDocView() : nullptr)
    {
        // Dirty first: the redraw below may run the view's passes at once.
        if (level < 2)
            view->SetDirty();
        view->SetFrameReuseLevel(level);
        return;
    }
    // Reached only when the add-in has no view of its own for this document, so the host is asked
    // to redraw.
    VARIANT everything;
    VariantInit(&everything);
    modelView->GraphicsRedraw(everything);
}

void IZDPage::AddPopupMenuItem(IPropertyManagerPage2* page, long id, const std::wstring& text)
{
    long ignored = 0;
    if (page)
        page->AddMenuPopupItem2(id, CComBSTR(text.c_str()), swDocPART, CComBSTR(L""), &ignored);
}

void IZDPage::SetButtonBitmaps(IPropertyManagerPageBitmapButton* button, std::uint32_t resourceId, bool scaled)
{
    CBitmapHandler* handler = m_pAddin ? m_pAddin->GetBitmapHandler() : nullptr;
    if (!button || !handler)
        return;
    // The fraction is cut off: at scale 1.25, 22 * 1.25 = 27.5 becomes 27. Size 0 asks for the
    // resource's own size.
    const auto size = scaled ? static_cast<std::int32_t>(kButtonBitmapSize * m_pAddin->GetDisplayScale()) : 0;
    const std::wstring file = handler->ComposeButtonBitmap(resourceId, static_cast<std::uint32_t>(std::max(size, 0)));
    if (file.empty())
        return;
    // The host takes parallel arrays, hence one image with one empty mask name.
    CComVariant images = TextArray({file});
    CComVariant masks = TextArray({L""});
    VARIANT_BOOL ignored = VARIANT_FALSE;
    button->SetBitmapsByName3(images, masks, &ignored);
}

void IZDPage::UpdateToggleButtonImage(IPropertyManagerPageBitmapButton* button, std::uint32_t uncheckedId,
                                      std::uint32_t checkedId)
{
    // Starts as false, so a state the host does not fill in shows the unchecked image.
    VARIANT_BOOL checked = VARIANT_FALSE;
    if (!button)
        return;
    button->get_Checked(&checked);
    SetButtonBitmaps(button, checked != VARIANT_FALSE ? checkedId : uncheckedId, true);
}

HRESULT IZDPage::OpenOnlineHelp(const std::wstring& topic, VARIANT_BOOL* handled)
{
    const std::wstring address = GetOnlineHelpAddress(*theApp.GetSettings(), topic, theApp.m_LanguageCode);
    ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
    if (handled)
        *handled = VARIANT_TRUE;
    return S_OK;
}

bool IZDPage::MayHoldObjectsOf(IModelDoc2* model) const
{
    long type = 0;
    // Every doubtful case answers true, and the null test must stand before the calls on
    // m_iOpenedOn. Opened on part A and asked about part B, the page answers false; opened on an
    // assembly, it answers true for any model.
    return !model || !m_iOpenedOn || IsSameHostObject(m_iOpenedOn, model) || FAILED(m_iOpenedOn->GetType(&type)) ||
           type != swDocPART;
}

bool IZDPage::Open()
{
    // Recorded before the host shows the page, so code run during Show2 already sees the new
    // document; it stays recorded even when the host refuses.
    m_iOpenedOn = m_pAddin ? m_pAddin->GetActiveModel() : nullptr;
    // The host answers 0 when it shows the page, 1 when it refuses.
    long refused = 1;
    return m_iHostPage && SUCCEEDED(m_iHostPage->Show2(0, &refused)) && refused == 0;
}

CComPtr<IPropertyManagerPageGroup> IZDPage::AddLocalisedGroup(IPropertyManagerPage2* page, long id,
                                                              const wchar_t* caption, long options)
{
    CComPtr<IDispatch> group;
    if (page)
        page->AddGroupBox(id, CComBSTR(Localise(caption)), options, &group);
    // Querying a null pointer gives null, so a missing page and a failed creation look the same to
    // the caller.
    return CComQIPtr<IPropertyManagerPageGroup>(group);
}

CComPtr<IDispatch> IZDPage::AddLocalisedControl(IPropertyManagerPageGroup* group, long id, short type,
                                                const wchar_t* caption, short align, long options, const wchar_t* tip)
{
    CComPtr<IDispatch> control;
    if (group)
        group->AddControl2(id, type, CComBSTR(Localise(caption)), align, options, CComBSTR(Localise(tip)), &control);
    // Returned as plain IDispatch so that AddGroupControl can query it for whichever control
    // interface its caller names.
    return control;
}
