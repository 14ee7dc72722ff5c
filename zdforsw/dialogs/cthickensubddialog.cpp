/*
 * Previews a thickening on the live surface, starting each time from a copy taken at opening. The
 * thickness is converted to the document's unit for display and back again for the surface. The
 * preview button and the direction box run the preview at once, while typing alone does not, so OK
 * compares the fields with the last previewed values and catches up if needed.
 */
#include "zdforsw/dialogs/cthickensubddialog.h"

#include <cfloat>
#include <cmath>

#include "appkernel/core/system/processorcount.h"
#include "appservices/clocalisation.h"
#include "appservices/tsimplesingleton.h"
#include "platform/mfc/ddx.h"
#include "zdforsw/application/dialogtranslation.h"
#include "zdforsw/common/izddocument.h"

namespace
{

// Thickening along the vertex normals.
constexpr std::uint8_t kAlongNormals = 0;

} // namespace

CThickenSubDDialog::CThickenSubDDialog(IZDDocument* document, ST_CSubDSurface* surface, CWnd* parent)
    : CDialog(kTemplate, parent), m_pDocument(document), m_pSurface(surface)
{
    RegisterDialogTemplates();
    AddCommandHandler(kPreview, [this] { Preview(); });
    AddCommandHandler(kOutward, [this] { Preview(); });
}

void CThickenSubDDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, kThickness, m_Thickness);
    DDX_Check(pDX, kOutward, m_Outward);
}

BOOL CThickenSubDDialog::OnInitDialog()
{
    SetDlgItemText(kUnit, m_pDocument->GetLengthUnitString().c_str());
    // Converted before the base call, whose data exchange fills the text box.
    m_Thickness = m_pDocument->GetLengthUnitConversionFactor(m_Thickness);
    CDialog::OnInitDialog();
    m_pBackup = m_pSurface->CreateEmptyLike();
    m_pBackup->CopyFrom(*m_pSurface);
    m_bChanged = true;
    Preview();
    TranslateDialogTexts(GetSafeHwnd(), &tSimpleSingleton<cLocalisation>::GetInstance());
    return TRUE;
}

void CThickenSubDDialog::Preview()
{
    if (!UpdateData(TRUE) || !m_pBackup)
        return;
    // Restoring the copy first keeps previews from adding up: 2 followed by 3 gives 3, not 5.
    m_pSurface->CopyFrom(*m_pBackup);
    m_pSurface->Update(ProcessorCount, true, true, false);
    // The check box alone sets the direction; a typed -2 counts as 2, and becomes -2 when the box
    // is checked.
    double thickness = std::fabs(m_Thickness);
    if (m_Outward)
        thickness = -thickness;
    thickness = m_pDocument->GetLengthConversionFactor(thickness);
    // A thickness of zero leaves the restored surface as it is.
    if (std::fabs(thickness) > DBL_EPSILON)
    {
        m_pSurface->Thicken(static_cast<float>(thickness), static_cast<std::int32_t>(ProcessorCount), kAlongNormals);
        m_pSurface->Update(ProcessorCount, true, false, false);
    }
    m_pDocument->RedrawModelViews();
    m_PreviewedThickness = m_Thickness;
    m_PreviewedOutward = m_Outward;
    m_bChanged = false;
}

void CThickenSubDDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_bChanged || m_Thickness != m_PreviewedThickness || m_Outward != m_PreviewedOutward)
        Preview();
    EndDialog(IDOK);
}
