#pragma once
// CCompareColorsDialog: the modal dialog in which the user edits the five colours of the
// deviation scale (colours 1 to 5 of the application's scale: max positive, min positive, in
// tolerance, min negative, max negative). It opens with the scale's colours and stores nothing:
// after IDOK the caller reads the swatches in row order and puts them into the scale.
#include "platform/mfc/cdialog.h"
#include "zdforsw/dialogs/ccolorbutton.h"

class CCompareColorsDialog : public CDialog
{
public:
    static constexpr int kRows = 5;

    explicit CCompareColorsDialog(CWnd* parent = nullptr);

    CColorButton m_Swatches[kRows];

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void EditColour(int row);
    void SetDefaults();
};
