/*
 * Runs the dialog modally and copies its swatches into the application's shared scale; the colour
 * bar and the settings are updated only afterwards, so both take the new colours.
 */
#include "zdforsw/dialogs/editdeviationcolours.h"

#include "appservices/cregistrysettings.h"
#include "platform/mfc/modulestate.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/dialogs/ccomparecolorsdialog.h"

bool EditDeviationColours(IZDAddinServices* addin)
{
    {
        // Holds until the inner block ends, so the add-in call below runs under the caller's
        // module state again.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CCompareColorsDialog dialog(nullptr);
        if (dialog.DoModal() != IDOK)
            return false;
        for (int row = 0; row < CCompareColorsDialog::kRows; ++row)
        {
            const COLORREF c = dialog.m_Swatches[row].GetColor();
            // Row 0 fills colour 1; a byte of 51 becomes 0.2.
            theApp.m_ColourScheme.SetColour(
                row + 1, ColorRGBA(GetRValue(c) / 255.0f, GetGValue(c) / 255.0f, GetBValue(c) / 255.0f, 1.0f));
        }
    }
    if (addin)
        addin->FillDeviationColourBar();
    theApp.m_ColourScheme.SaveToSettings(*theApp.GetSettings());
    return true;
}
