#pragma once
// The host's active document as the Settings dialog and command see it, answered by the add-in
// object from the host and its document controllers.
#include "zdforsw/dialogs/isettingsdocumentaccess.h"

class CZDForSW;

class CSettingsDocumentAccess final : public ISettingsDocumentAccess
{
public:
    // addin: not owned, outlives this object.
    explicit CSettingsDocumentAccess(CZDForSW& addin) : m_Addin(addin) {}

    bool HasActiveDocument() override;
    cScene* GetActiveScene() override;
    void RedrawActiveDocument() override;
    bool ReportActiveViewOpenGL(std::wstring& report) override;
    // Every point cloud of the active document gets the budget; its views are redrawn once when
    // there was at least one.
    void SetActivePointCloudsBudget(std::uint32_t budget) override;

private:
    CZDForSW& m_Addin;
};
