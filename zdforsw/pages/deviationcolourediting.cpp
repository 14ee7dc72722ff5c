/*
 * Runs the colour editor and, only on OK, updates the shared scale in memory before the bar is
 * refilled and the settings are saved.
 */
#include "zdforsw/pages/deviationcolourediting.h"

#include "platform/mfc/modulestate.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/dialogs/ccomparecolorsdialog.h"
#include "zdforsw/shell/czdforsw.h"

bool EditDeviationColours(CZDForSW* addin)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CCompareColorsDialog dialog(nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    cInspectionColouring& scale = theApp.m_ColourScheme;
    for (int row = 0; row < CCompareColorsDialog::kRows; ++row)
    {
        const COLORREF c = dialog.m_Swatches[row].GetColor();
        // Swatches count from 0 and the scale's colours from 1, so row 0 sets colour 1.
        scale.SetColour(row + 1, ColorRGBA(GetRValue(c) / 255.0f, GetGValue(c) / 255.0f, GetBValue(c) / 255.0f, 1.0f));
    }
    if (addin)
        addin->FillDeviationColourBar();
    scale.SaveToSettings(*theApp.GetSettings());
    return true;
}
