#pragma once
// CPTXOptionsDlg: the options of a PTX scan import: the longest edge the grid triangulation keeps
// (automatic, or a custom length in millimetres, editable only while chosen), the Z-to-Y switch,
// whether the grid runs column by column, and the file's unit. It always opens on "Automatic" and
// shows "Millimeters" as the host's unit. After IDOK the caller reads the scale (millimetres per
// file unit), the swap switch, the edge-length mode and length and the Z-to-Y switch.
#include "platform/mfc/cdialog.h"
#include "platform/mfc/controls.h"
#include "zdforsw/common/dialogtemplates.h"

#include <cstdint>

class CPTXOptionsDlg : public CDialog
{
public:
    static constexpr UINT kTemplate = kPTXOptionsDialogTemplate;
    static constexpr int kAutomatic = 3235;
    static constexpr int kCustom = 1112;
    static constexpr int kCustomLength = 3237;
    static constexpr int kMapZToY = 1035;
    static constexpr int kSwapRowsColumns = 4292;
    static constexpr int kUnits = 3022;
    static constexpr int kHostUnits = 3238;
    static constexpr std::int32_t kModeAutomatic = 0;
    static constexpr std::int32_t kModeCustom = 1;

    explicit CPTXOptionsDlg(CWnd* parent = nullptr);

    // Millimetres per unit of list entry index ("Millimetres", "Centimetres", "Metres",
    // "Kilometres", "Inches", "Feet", "Yards", "Miles"); 1.0 for no entry.
    static double ScaleOfUnit(int index);

    double m_Scale = 1.0;
    std::int32_t m_SwapRowsColumns = 1;
    std::int32_t m_EdgeLengthMode = kModeAutomatic;
    float m_CustomEdgeLength = 0.05f;
    CComboBox m_Units;
    CString m_HostUnits;
    std::int32_t m_MapZToY = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void ChooseEdgeLengthMode(bool custom);
};
