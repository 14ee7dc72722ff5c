/*
 * Answers the Settings code's questions by asking the add-in for the active document at every
 * call. No document is kept between calls, so a closed one is never reused.
 */
#include "zdforsw/shell/csettingsdocumentaccess.h"

#include "scene/cvectorpointcloudobject.h"
#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/views/cdocview.h"

#include <vector>

// Asks for the host's model, whereas the other methods ask for a CSwDocument; true here does not
// promise that GetActiveScene returns non-null.
bool CSettingsDocumentAccess::HasActiveDocument() { return m_Addin.GetActiveModel() != nullptr; }

cScene* CSettingsDocumentAccess::GetActiveScene()
{
    CSwDocument* document = m_Addin.GetActiveDocument();
    return document ? &document->GetScene() : nullptr;
}

void CSettingsDocumentAccess::RedrawActiveDocument()
{
    if (CSwDocument* document = m_Addin.GetActiveDocument())
        document->RedrawModelViews();
}

bool CSettingsDocumentAccess::ReportActiveViewOpenGL(std::wstring& report)
{
    report.clear();
    CSwDocument* document = m_Addin.GetActiveDocument();
    CDocView* view = document ? document->GetActiveDocView() : nullptr;
    if (!view)
        return false;
    // A view never drawn has no size yet: one repaint gives it the size OpenGL starts with.
    const RECT& viewport = view->GetViewport();
    if (viewport.right <= viewport.left || viewport.bottom <= viewport.top)
        document->RedrawModelViews();
    // The report holds what failed too, so it is shown whether or not OpenGL started.
    if (view->BeginGL(&report))
        view->EndGL();
    // True means there was a view to ask, not that OpenGL started; the report tells that.
    return true;
}

void CSettingsDocumentAccess::SetActivePointCloudsBudget(std::uint32_t budget)
{
    CSwDocument* document = m_Addin.GetActiveDocument();
    if (!document)
        return;
    std::vector<stSceneObjectLocation> all;
    document->GetAllSceneObjects(all);
    bool changed = false;
    // The cast yields null for other kinds of object, which keep their settings and cause no
    // redraw.
    for (const stSceneObjectLocation& entry : all)
        if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(entry.object))
        {
            cloud->SetPointsBudget(budget);
            changed = true;
        }
    if (changed)
        document->RedrawModelViews();
}
