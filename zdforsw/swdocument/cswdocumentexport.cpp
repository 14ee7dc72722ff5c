// Mesh export from the document: binary STL in the document's length unit.
#include <cwctype>

#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "appservices/localise.h"
#include "platform/mfc/modulestate.h"
#include "zdforsw/application/czdwdialogprocessinterface.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/prepareimportedmesh.h"

// Writes the mesh to an STL file, scaled by the document's length unit factor, while a progress
// display runs. The extension is upper-cased before the test, so ".stl" and ".Stl" both pass. A
// different extension or a null mesh returns false and leaves the failure text untouched; it is
// filled only when the writer itself fails and the caller supplied a string.
bool CSwDocument::ExportSTL(const std::wstring& path, cMesh* mesh, std::wstring* failure)
{
    const float scale = static_cast<float>(GetLengthUnitConversionFactor(1.0));
    CWaitCursor wait;
    cZDWDialogProcessInterface progress(m_iSldWorks);
    std::wstring extension = ImportExtension(path);
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towupper(c));
    if (extension != L".STL" || !mesh)
        return false;
    progress.Begin(true);
    progress.SetPosition(0);
    progress.SetTitle(L"%ls", Localise(L"Exporting..."));
    cSTLFile writer;
    writer.SetSkipHidden(false);
    writer.SetScale(scale);
    const bool written = writer.ExportSTLFile(mesh, path.c_str(), true, &progress);
    progress.End();
    if (!written && failure)
        *failure = WideFromUtf8(writer.GetError().c_str());
    return written;
}
