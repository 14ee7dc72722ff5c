#pragma once
// COBJOptionsDlg: the units of a mesh file (STL, PLY, OBJ) being imported, with the centring and
// Z-to-Y switches. The caller sets the host's unit name and the two switches, and after IDOK reads
// the scale (millimetres per file unit, from the chosen unit) and the switches.
#include "platform/mfc/cdialog.h"
#include "platform/mfc/controls.h"
#include "zdforsw/common/dialogtemplates.h"

#include <cstdint>

class COBJOptionsDlg : public CDialog
{
public:
    static constexpr UINT kTemplate = kMeshUnitsDialogTemplate;
    static constexpr int kUnits = 1020;
    static constexpr int kHostUnits = 1084;
    static constexpr int kCentre = 1036;
    static constexpr int kMapZToY = 1035;

    explicit COBJOptionsDlg(CWnd* parent = nullptr);

    // Millimetres per unit of list entry index ("Millimetres", "Inches", "Yards", "Metres",
    // "Centimetres", "Kilometres"); 1.0 for no entry.
    static double ScaleOfUnit(int index);

    double m_Scale = 1.0;
    std::int32_t m_MapZToY = 0;
    CComboBox m_Units;
    CString m_HostUnits;
    std::int32_t m_Centre = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
