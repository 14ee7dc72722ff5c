#pragma once
// CThickenSubDDialog: the thickness of the freeform editor's Thicken, previewed live on the edited
// surface. It keeps a copy of the surface as it was when the dialog opened and thickens that copy
// again for every preview. The caller sets the thickness in metres; while the dialog is open, and
// when it returns, it is in the document's length unit. After a Cancel the surface keeps the last
// preview; the caller undoes it.
#include <cstdint>
#include <memory>

#include "platform/mfc/cdialog.h"
#include "subd/model/stcsubdsurface.h"
#include "zdforsw/common/dialogtemplates.h"

class IZDDocument;

class CThickenSubDDialog : public CDialog
{
public:
    static constexpr UINT kTemplate = kThickenDialogTemplate;
    static constexpr int kThickness = 4274;
    static constexpr int kUnit = 4276;
    static constexpr int kOutward = 1035;
    static constexpr int kPreview = 1106;

    // document and surface: not owned, outlive the dialog.
    CThickenSubDDialog(IZDDocument* document, ST_CSubDSurface* surface, CWnd* parent = nullptr);

    double m_Thickness = 0.0;
    std::int32_t m_Outward = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void Preview();

    IZDDocument* m_pDocument;
    ST_CSubDSurface* m_pSurface;
    std::unique_ptr<ST_CSubDSurface> m_pBackup;
    bool m_bChanged = false;
    // The values of the last preview: an edit since then needs a new one.
    double m_PreviewedThickness = 0.0;
    std::int32_t m_PreviewedOutward = 0;
};
