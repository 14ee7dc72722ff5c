#pragma once
// The document's import questions answered with the import dialogs: the mesh units dialog
// (COBJOptionsDlg), the E57 information dialog (CImportE57Dialog) and the PTX options dialog
// (CPTXOptionsDlg), each run modally.
#include "zdforsw/swdocument/izdimportoptions.h"

class cImportOptionsDialogs final : public IZDImportOptions
{
public:
    bool AskMeshImportOptions(const std::wstring& hostUnits, stMeshImportOptions& options) override;
    bool AskE57Units(std::uint32_t scans, const std::wstring& pointTotal, double& toMetres) override;
    bool AskPTXImportOptions(stPTXImportOptions& options) override;
};
