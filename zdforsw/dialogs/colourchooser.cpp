/*
 * Runs the standard colour dialog modally and turns its answer into an optional colour.
 */
#include "zdforsw/dialogs/colourchooser.h"

#include "platform/mfc/commondialogs.h"

std::optional<COLORREF> ChooseColour(COLORREF current, CWnd* parent)
{
    CColorDialog chooser(current, CC_FULLOPEN, parent);
    if (chooser.DoModal() != IDOK)
        return std::nullopt;
    return chooser.GetColor();
}
