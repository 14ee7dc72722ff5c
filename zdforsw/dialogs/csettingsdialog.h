#pragma once
// CSettingsDialog: the modal preferences dialog. It edits the display colours of the scan scene
// (of the active document when a document controller has it, else of a scene of its own, whose
// colours then become those of scenes built later), two rendering thresholds, the user-interface
// language and the application's switches, and shows the OpenGL report of the active view.
//
// Colour edits take effect in the edited scene at once and stay there after Cancel; everything
// else, and the colours' registry values, is stored on OK. The language and the OpenGL
// compatibility switch take effect after a restart, which OK asks for; the language only when the
// user chose another entry than the one shown at opening. The point budget is not stored by the
// dialog: the Settings command reads m_PointBudget after IDOK (see StoreSettingsPointBudget).
#include "platform/mfc/cdialog.h"
#include "sceneobjects/document/cscene.h"
#include "zdforsw/dialogs/ccolorbutton.h"
#include "zdforsw/dialogs/clistboxcolorpickerst.h"

#include <cstdint>
#include <string>
#include <vector>

class ISettingsDocumentAccess;

class CSettingsDialog : public CDialog
{
public:
    struct stLanguageEntry
    {
        std::wstring code;
        std::wstring name;
        std::int32_t index;
    };

    // documents: not owned, outlives the dialog.
    explicit CSettingsDialog(ISettingsDocumentAccess* documents, CWnd* parent = nullptr);

    cScene* GetEditedScene() const { return m_pEditedScene; }

    // The colour list's items are measured at this multiple of the default height.
    double m_DisplayScale = 1.0;
    std::int32_t m_TriangleThreshold = 50000;
    std::int32_t m_UseHostBuffers = 1;
    std::int32_t m_HardwareRendering = 0;
    std::int32_t m_HideMeshes = 0;
    std::uint32_t m_PointBudget = 0;
    std::int32_t m_WarningAlign = 0;
    std::int32_t m_KeepBackup = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    // The colour list, measuring its items at the display scale.
    class cColourList : public CListBoxColorPickerST
    {
    public:
        explicit cColourList(const double& scale) : m_Scale(scale) {}
        void MeasureItem(LPMEASUREITEMSTRUCT item) override;

    private:
        const double& m_Scale;
    };

    void FillColourList();
    void FillLanguageList();
    void ShowSelectedColour();
    void ChooseSelectedColour();
    void ResetSelectedColour();
    void AllToDefaults();
    void ApplyColours();
    void ShowOpenGLReport();
    // The table item the selected list item stands for; null without a selection.
    cColourTable::stColourItem* SelectedColourItem();

    cScene m_OwnScene;
    ISettingsDocumentAccess* m_pDocuments;
    cScene* m_pEditedScene;
    std::vector<stLanguageEntry> m_Languages;
    std::wstring m_CurrentLanguageCode;
    int m_InitialLanguageEntry = 0;
    cColourList m_ColourList{m_DisplayScale};
    CColorButton m_ColourSwatch{false};
    CComboBox m_LanguageList;
};

// What the Settings command does with the point budget after IDOK: when the field differs from
// the application's budget, the budget becomes the field raised to at least 1000 (and held to the
// signed 32-bit range the application keeps it in), is stored as "Preferences" "PointsBudget1"
// and goes to the active document's point clouds.
void StoreSettingsPointBudget(std::uint32_t field, ISettingsDocumentAccess* documents);
