// OK on the Automatic Surface page: the preview surface joins the document's scene with its
// "Quad Surface" feature.
#include "appservices/localise.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/mfc/messagebox.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/autosurface/cpmpautosurfacepage.h"

bool CPMPAutoSurfacePage::CommitPreviewSurface(ZD_SubDSurfaceObject* surface, bool redraw)
{
    const CComPtr<IModelDoc2> model = ActiveModel();
    IZDDocument* controller = model && m_pAddin ? m_pAddin->FindDocument(model) : nullptr;
    if (!surface || !controller)
        return false;
    surface->GetSurface()->SetMeshQuality(static_cast<std::uint32_t>(theApp.m_SubDMeshQuality));
    if (!controller->AddNewSceneObject(surface))
        return false;
    const CComPtr<IFeature> feature = controller->CreateSubDMacroFeature(surface);
    if (!feature)
    {
        // A surface without its feature could be neither selected nor deleted, yet it would be
        // saved with the part.
        controller->GetScene().TakeBack(surface);
        MessageBoxW(nullptr, Localise(L"The freeform feature could not be created."), nullptr, MB_OK | MB_ICONERROR);
        return false;
    }
    controller->SetSceneObjectFeature(surface, feature);
    model->ClearSelection2(VARIANT_TRUE);
    if (m_pPreviewSurface.get() == surface)
        (void)m_pPreviewSurface.release();
    if (redraw)
        model->GraphicsRedraw2();
    return true;
}
