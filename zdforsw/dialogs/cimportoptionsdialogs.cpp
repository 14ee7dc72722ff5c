/*
 * Runs each import dialog in the same way: copy the options in, show it modally, and copy the
 * results back only after IDOK. On any other result the method returns false and the caller's
 * options keep their values.
 */
#include "zdforsw/dialogs/cimportoptionsdialogs.h"

#include "platform/mfc/modulestate.h"
#include "zdforsw/dialogs/cimporte57dialog.h"
#include "zdforsw/dialogs/cobjoptionsdlg.h"
#include "zdforsw/dialogs/cptxoptionsdlg.h"

bool cImportOptionsDialogs::AskMeshImportOptions(const std::wstring& hostUnits, stMeshImportOptions& options)
{
    // The host calls in from its own module; this switches MFC to the add-in's module state, so
    // that the dialog template is looked up in its resources. It must precede the dialog and is
    // undone on return.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    COBJOptionsDlg dialog;
    dialog.m_HostUnits = hostUnits.c_str();
    dialog.m_MapZToY = options.mapZToY ? 1 : 0;
    dialog.m_Centre = options.centre ? 1 : 0;
    dialog.m_Scale = options.scale;
    if (dialog.DoModal() != IDOK)
        return false;
    options.scale = dialog.m_Scale;
    options.mapZToY = dialog.m_MapZToY != 0;
    options.centre = dialog.m_Centre != 0;
    return true;
}

bool cImportOptionsDialogs::AskE57Units(std::uint32_t scans, const std::wstring& pointTotal, double& toMetres)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CImportE57Dialog dialog;
    dialog.m_ScanCount.Format(L"%d", static_cast<int>(scans));
    dialog.m_PointTotal = pointTotal.c_str();
    // Accepting the dialog unchanged therefore gives a factor of 1.0; choosing inches gives
    // 0.0254.
    dialog.m_InitialUnits = CImportE57Dialog::kMetres;
    dialog.m_ShowIndividual = false;
    if (dialog.DoModal() != IDOK)
        return false;
    toMetres = UnitIndexToMetres(dialog.m_ChosenUnits);
    return true;
}

bool cImportOptionsDialogs::AskPTXImportOptions(stPTXImportOptions& options)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CPTXOptionsDlg dialog;
    dialog.m_MapZToY = options.mapZToY ? 1 : 0;
    dialog.m_SwapRowsColumns = options.swapRowsColumns ? 1 : 0;
    dialog.m_Scale = options.scale;
    if (dialog.DoModal() != IDOK)
        return false;
    options.scale = dialog.m_Scale;
    options.mapZToY = dialog.m_MapZToY != 0;
    options.swapRowsColumns = dialog.m_SwapRowsColumns != 0;
    // The entered length counts only in custom mode. The other modes pass -FLT_MAX, a value that
    // no real edge length can have.
    options.maxEdgeLength =
        dialog.m_EdgeLengthMode == CPTXOptionsDlg::kModeCustom ? dialog.m_CustomEdgeLength : -FLT_MAX;
    return true;
}
