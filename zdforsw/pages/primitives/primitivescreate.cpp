// The Extract Primitives page's result into the target part: a uniquely named reference plane
// (with its planar surface), or the reference geometry of a cylinder, cone or sphere with its
// revolved surface or solid, optionally in a folder. Only a creation the host made takes the
// result and the scan's selection away; a failure keeps both and says so.
#include "appservices/localise.h"
#include "platform/mfc/messagebox.h"
#include "primitives/shapes/zdcone.h"
#include "primitives/shapes/zdcylinder.h"
#include "primitives/shapes/zdplane.h"
#include "primitives/shapes/zdsphere.h"
#include "scene/cmeshobject.h"
#include "zdforsw/common/addinmessages.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/pages/graphicsupdatepause.h"
#include "zdforsw/pages/primitives/cpmpprimitivespage.h"
#include "zdforsw/swdocument/primitivereferencegeometry.h"

bool CPMPPrimitivesPage::CreateShapeInHost(ZD_Surface& shape, bool surface, bool solid, bool group)
{
    const auto uniqueName = [this](const wchar_t* base) {
        std::wstring name = Localise(base);
        if (m_pAddin)
            m_pAddin->MakeUniqueFeatureName(name);
        return name;
    };
    const auto folder = [&](const wchar_t* base) { return group ? uniqueName(base) : std::wstring(); };
    if (auto* plane = dynamic_cast<ZD_Plane*>(&shape))
        return CreateHostReferencePlane(*plane, surface || solid, uniqueName(L"Plane"), m_iSldWorks,
                                        &m_ConstraintRecord);
    if (auto* cylinder = dynamic_cast<ZD_Cylinder*>(&shape))
        return CreateHostCylinderReferences(*cylinder, surface, solid, folder(L"Cylinder"), m_iSldWorks);
    if (auto* cone = dynamic_cast<ZD_Cone*>(&shape))
        return CreateHostConeReferences(*cone, surface, solid, folder(L"Cone"), m_iSldWorks);
    if (auto* sphere = dynamic_cast<ZD_Sphere*>(&shape))
        return CreateHostSphereReferences(*sphere, surface, solid, folder(L"Sphere"), m_iSldWorks);
    return false;
}

void CPMPPrimitivesPage::ReportCreationFailure() const
{
    ShowAddinMessage(Localise(L"The primitive could not be created in the part. The fitted primitive and the "
                              L"selection are kept."),
                     MB_OK | MB_ICONWARNING);
}

void CPMPPrimitivesPage::CreateInHost(bool fromButton)
{
    const CComPtr<IModelDoc2> model = ActiveModel();
    const bool group = IsChecked(m_iGroupInFolder);
    ClearHostSelection();
    const bool surface = IsChecked(m_iSurface), solid = IsChecked(m_iSolid);
    const bool body = surface || solid;
    bool created = false;
    {
        const cGraphicsUpdatePause pause(model);
        if (m_pResult && model)
        {
            // The result leaves the page only once the host holds it.
            std::unique_ptr<ZD_Surface> shape = std::move(m_pResult);
            const bool constrained = m_bConstrained;
            DeleteResult();
            ClearPreview();
            created = CreateShapeInHost(*shape, surface, solid, group);
            if (!created)
            {
                m_bConstrained = constrained;
                TakeResult(std::move(shape));
                UpdateConstraintWarning();
            }
            else
            {
                SetPrimitiveKind(PrimitiveNone);
                if (body && fromButton)
                    ResetState();
                if (cMeshObject* mesh = GetTargetMesh())
                {
                    mesh->DeselectAll();
                    mesh->InvalidateStatus();
                }
            }
        }
    }
    if (m_pResult && !created && model)
        ReportCreationFailure();
    if (!body && m_bDeviationShown)
    {
        if (m_iDeviation)
            m_iDeviation->put_Checked(VARIANT_FALSE);
        SetDeviationShown(false, true);
        ShowDeviationControls(false);
    }
    else if (created)
        Redraw();
}
