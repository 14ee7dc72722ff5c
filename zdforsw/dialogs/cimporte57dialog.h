#pragma once
// CImportE57Dialog: what an E57 file holds (its number of scans and of points, as texts the caller
// formats) and the unit its coordinates are in. "Import as individual point clouds" is shown only
// when the caller asks for it. After IDOK the caller reads the chosen unit's index (-1 for none).
#include "platform/mfc/cdialog.h"
#include "platform/mfc/controls.h"
#include "zdforsw/common/dialogtemplates.h"

#include <cstdint>

class CImportE57Dialog : public CDialog
{
public:
    static constexpr UINT kTemplate = kE57InformationDialogTemplate;
    static constexpr int kScanCount = 4471;
    static constexpr int kPointTotal = 4472;
    static constexpr int kUnits = 1020;
    static constexpr int kIndividualClouds = 4486;
    static constexpr std::int32_t kMillimetres = 0;
    static constexpr std::int32_t kMetres = 1;
    static constexpr std::int32_t kInches = 2;

    explicit CImportE57Dialog(CWnd* parent = nullptr);

    std::int32_t m_ChosenUnits = kMillimetres;
    bool m_ShowIndividual = false;
    std::int32_t m_InitialUnits = kMillimetres;
    CComboBox m_Units;
    CString m_ScanCount;
    CString m_PointTotal;
    std::int32_t m_IndividualClouds = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

// Metres per unit of the dialog's entry index: millimetres 0.001, metres 1, inches 0.0254, and 1
// for any other index.
double UnitIndexToMetres(std::int32_t index);
