/*
 * Shows the scale's colours in swatches and lets the user change them one at a time or reset them
 * together. The swatches are the only working state: the scale is read here but not written, so
 * cancelling needs no undo.
 */
#include "zdforsw/dialogs/ccomparecolorsdialog.h"

#include "appservices/clocalisation.h"
#include "appservices/tsimplesingleton.h"
#include "platform/mfc/ddx.h"
#include "render/chwmeshrenderer.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/dialogtranslation.h"
#include "zdforsw/common/dialogtemplates.h"
#include "zdforsw/dialogs/colourchooser.h"

namespace
{

// Both controls of a row open the chooser for that row's swatch.
struct stRow
{
    int swatch;
    int edit;
};
constexpr stRow kRowControls[CCompareColorsDialog::kRows] = {
    {219, 220}, {16004, 16005}, {16006, 16007}, {16008, 16009}, {16010, 16011}};
constexpr int kDefaultsButton = 221;

COLORREF ToColorRef(const ColorRGBA& colour) { return ColorToRGB(colour.r, colour.g, colour.b); }

} // namespace

CCompareColorsDialog::CCompareColorsDialog(CWnd* parent) : CDialog(kCompareColorsDialogTemplate, parent)
{
    RegisterDialogTemplates();
    for (int row = 0; row < kRows; ++row)
    {
        // The row is captured by value, since the handler runs long after the loop variable is
        // gone.
        AddCommandHandler(kRowControls[row].swatch, [this, row] { EditColour(row); });
        AddCommandHandler(kRowControls[row].edit, [this, row] { EditColour(row); });
    }
    AddCommandHandler(kDefaultsButton, [this] { SetDefaults(); });
}

void CCompareColorsDialog::DoDataExchange(CDataExchange* pDX)
{
    for (int row = 0; row < kRows; ++row)
        DDX_Control(pDX, kRowControls[row].swatch, m_Swatches[row]);
}

BOOL CCompareColorsDialog::OnInitDialog()
{
    // The base call runs the data exchange that attaches the swatches to their controls, so it
    // must precede SetColor, which repaints them.
    CDialog::OnInitDialog();
    // Rows count from 0 and scale colours from 1: row 4 shows colour 5.
    for (int row = 0; row < kRows; ++row)
        m_Swatches[row].SetColor(ToColorRef(theApp.m_ColourScheme.GetColour(row + 1)));
    TranslateDialogTexts(GetSafeHwnd(), &tSimpleSingleton<cLocalisation>::GetInstance());
    return TRUE;
}

void CCompareColorsDialog::EditColour(int row)
{
    // A chooser that returns no colour leaves the swatch as it was.
    if (const std::optional<COLORREF> chosen = ChooseColour(m_Swatches[row].GetColor(), this))
        m_Swatches[row].SetColor(*chosen);
}

void CCompareColorsDialog::SetDefaults()
{
    for (int row = 0; row < kRows; ++row)
        m_Swatches[row].SetColor(ToColorRef(theApp.m_ColourScheme.GetDefaultColour(row + 1)));
}
