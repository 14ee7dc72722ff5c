/*
 * Turns a table of COM classes into ATL registrar scripts, one script text per table row.
 * AddRegistrationScripts walks the table and files each text under the row's script id.
 * RegistrationScript opens the HKCR block, lets the helpers append their fragments and closes the
 * block again, so the braces balance only when the fragments are joined in that order. Two fields
 * of a row choose the form of its script: a null ProgID and the add-in's script id. The table is
 * the one piece of shared state and is constant once built.
 */
#include "zdforsw/shell/comclasses.h"

#include "platform/atl/atlmodule.h"
#include "zdforsw/common/zdforswlib.h"

namespace
{

// Selects the one class whose script also gets the host add-in key. It has to equal the scriptId
// of the ZDForSW row; if the two differ, the class still registers but no add-in key is written
// for the host.
constexpr UINT kAddInScript = 101;

// Gives the registry form of a GUID, with braces and hyphens, as the CLSID and TypeLib entries
// need it.
std::wstring Braced(const GUID& guid)
{
    // The braced form takes 38 characters plus the terminator, 39 in all, so 40 is enough. The
    // zero fill leaves an empty string should the conversion write nothing.
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return text;
}

// The registrar's script syntax delimits strings with single quotes. Nothing is escaped here, so
// the text must not contain an apostrophe itself; one in a display name, title or description
// would end the string early.
std::wstring Quoted(const std::wstring& text) { return L"'" + text + L"'"; }

// HKCR\CLSID\{clsid}, replaced whole; the ProgID lines only for a class that has one.
std::wstring ClassKey(const stComClass& e, const std::wstring& name)
{
    // NoRemove protects the CLSID key, shared by all COM classes on the machine, when this class
    // is unregistered. ForceRemove on the class's own key clears old values before the new ones
    // are written.
    std::wstring key = L"    NoRemove CLSID\n    {\n        ForceRemove " + Braced(*e.clsid) + L" = s " + Quoted(name) +
                       L"\n        {\n";
    // The table holds the version-independent name and the version suffix is added here:
    // ZDForSW.DocView gives ProgID 'ZDForSW.DocView.1' and VersionIndependentProgID
    // 'ZDForSW.DocView'.
    if (e.progId)
        key += L"            ProgID = s " + Quoted(std::wstring(e.progId) + L".1") +
               L"\n            VersionIndependentProgID = s " + Quoted(e.progId) + L"\n";
    // ThreadingModel carries "val" because COM reads it as a named value of InprocServer32;
    // without that word the registrar would make a subkey of it. The type library id is the same
    // for every class, only the threading text comes from the row.
    key += L"            ForceRemove Programmable\n            InprocServer32 = s '%MODULE%'\n            {\n"
           L"                val ThreadingModel = s " +
           Quoted(e.threading) + L"\n            }\n            TypeLib = s " + Quoted(Braced(LIBID_ZDForSWLib)) +
           L"\n";
    // Just the class without a ProgID gets a Version key, since for the others the version shows
    // in the ProgID suffix.
    if (!e.progId)
        key += L"            Version = s '1.0'\n";
    // Closes the class key and the CLSID key. The HKCR brace stays open for RegistrationScript to
    // close.
    return key + L"        }\n    }\n";
}

std::wstring ProgIdKeys(const stComClass& e, const std::wstring& name)
{
    const std::wstring clsid = Braced(*e.clsid);
    const std::wstring versioned = std::wstring(e.progId) + L".1";
    // Both keys hold the CLSID, and the version-independent one also names the current version:
    // ZDForSW.DocView gets CurVer 'ZDForSW.DocView.1'.
    return L"    " + versioned + L" = s " + Quoted(name) + L"\n    {\n        CLSID = s " + Quoted(clsid) +
           L"\n    }\n    " + e.progId + L" = s " + Quoted(name) + L"\n    {\n        CLSID = s " + Quoted(clsid) +
           L"\n        CurVer = s " + Quoted(versioned) + L"\n    }\n";
}

// The host lists its add-ins under HKLM\SOFTWARE\SolidWorks\AddIns, keys it never loses.
std::wstring HostAddInKey(const stComClass& e)
{
    // A second root block, complete in itself, so it can only follow a closed HKCR block. The
    // parent keys belong to the system and the host and are marked NoRemove; just the key named by
    // the CLSID is replaced and removed. The "d" makes its default value a DWORD.
    return L"HKLM\n{\n    NoRemove SOFTWARE\n    {\n        NoRemove SolidWorks\n        {\n            NoRemove "
           L"AddIns\n"
           L"            {\n                ForceRemove " +
           Braced(*e.clsid) + L" = d '0'\n                {\n                    val Description = s " +
           Quoted(kAddInDescription) + L"\n                    val Title = s " + Quoted(kAddInTitle) +
           L"\n                }\n            }\n        }\n    }\n}\n";
}

} // namespace

// Each row needs a script id of its own, as the scripts are filed by that number. Row order is
// registration order. The clsid pointer is dereferenced without a check and must not be null,
// while progId may be.
const std::vector<stComClass>& ComClasses()
{
    // Built at the first call and kept until the module ends, so callers may hold on to the
    // reference. Rows store bare pointers to string literals and GUID constants; a pointer to a
    // temporary string would dangle.
    static const std::vector<stComClass> classes = {
        {L"BitmapHandler", &CLSID_BitmapHandler, L"ZDForSW.BitmapHandler", L"BitmapHandler", 111, L"Both",
         &IID_IBitmapHandler, L"IBitmapHandler", L"IBitmapHandler Interface"},
        {L"SwDocument", &CLSID_SwDocument, L"ZDForSW.SwDocument", L"SwDocument", 106, L"Both", &IID_ISwDocument,
         L"ISwDocument", L"ISwDocument Interface"},
        {L"C3DSketchMacroFeature", &CLSID_C3DSketchMacroFeature, L"ZDForSW.C3DSketchMacroFeature",
         L"C3DSketchMacroFeature", 156, L"Both", &IID_I3DSketchMacroFeature, L"I3DSketchMacroFeature",
         L"C3DSketchMacroFeature Interface"},
        {L"ZDForSW", &CLSID_ZDForSW, L"ZDForSW.SwAddin", L"SwAddin", 101, L"Both", &IID_IZDForSW, L"IZDForSW",
         L"IZDForSW Interface"},
        {L"CMeshMacroFeature", &CLSID_CMeshMacroFeature, L"ZDForSW.CMeshMacroFeature", L"CMeshMacroFeature", 134,
         L"Both", &IID_IMeshMacroFeature, L"IMeshMacroFeature", L"CMeshMacroFeature Interface"},
        {L"CSubDMacroFeature", &CLSID_CSubDMacroFeature, L"ZDForSW.CSubDMacroFeature", L"CSubDMacroFeature", 135,
         L"Both", &IID_ISubDMacroFeature, L"ISubDMacroFeature", L"CSubDMacroFeature Interface"},
        {L"MouseHandler", &CLSID_MouseHandler, nullptr, L"MouseHandler", 133, L"Apartment", &IID_IMouseHandler,
         L"IMouseHandler", L""},
        {L"DocView", &CLSID_DocView, L"ZDForSW.DocView", L"DocView", 107, L"Both", &IID_IDocView, L"IDocView",
         L"IDocView Interface"},
        {L"PMP3DSketchPage", &CLSID_PMP3DSketchPage, L"ZDForSW.PMP3DSketchPage", L"PMP3DSketchPage", 152, L"Both",
         &IID_IPMP3DSketchPage, L"IPMP3DSketchPage", L"IPMP3DSketchPage Interface"},
        {L"PMP3DSketchHandler", &CLSID_PMP3DSketchHandler, L"ZDForSW.PMP3DSketchHandler", L"PMP3DSketchHandler", 153,
         L"Both", &IID_IPMP3DSketchHandler, L"IPMP3DSketchHandler", L"IPMP3DSketchHandler Interface"},
        {L"PMPAlignMeshPage", &CLSID_PMPAlignMeshPage, L"ZDForSW.PMPAlignMeshPage", L"PMPAlignMeshPage", 146, L"Both",
         &IID_IPMPAlignMeshPage, L"IPMPAlignMeshPage", L"IPMPAlignMeshPage Interface"},
        {L"PMPAlignMeshHandler", &CLSID_PMPAlignMeshHandler, L"ZDForSW.PMPAlignMeshHandler", L"PMPAlignMeshHandler",
         147, L"Both", &IID_IPMPAlignMeshHandler, L"IPMPAlignMeshHandler", L"IPMPAlignMeshHandler Interface"},
        {L"PMPAlignToCADPage", &CLSID_PMPAlignToCADPage, L"ZDForSW.PMPAlignToCADPage", L"PMPAlignToCADPage", 157,
         L"Both", &IID_IPMPAlignToCADPage, L"IPMPAlignToCADPage", L"IPMPAlignToCADPage Interface"},
        {L"PMPAlignToCADHandler", &CLSID_PMPAlignToCADHandler, L"ZDForSW.PMPAlignToCADHandler", L"PMPAlignToCADHandler",
         158, L"Both", &IID_IPMPAlignToCADHandler, L"IPMPAlignToCADHandler", L"IPMPAligntoCADHandler Interface"},
        {L"PMPAutoSurfacePage", &CLSID_PMPAutoSurfacePage, L"ZDForSW.PMPAutoSurfacePage", L"PMPAutoSurfacePage", 113,
         L"Both", &IID_IPMPAutoSurfacePage, L"IPMPAutoSurfacePage", L"IPMPAutoSurfacePage Interface"},
        {L"PMPAutoSurfaceHandler", &CLSID_PMPAutoSurfaceHandler, L"ZDForSW.PMPAutoSurfaceHandler",
         L"PMPAutoSurfaceHandler", 112, L"Both", &IID_IPMPAutoSurfaceHandler, L"IPMPAutoSurfaceHandler",
         L"IPMPAutoSurfaceHandler Interface"},
        {L"PMPBrushFitPage", &CLSID_PMPBrushFitPage, L"ZDForSW.PMPBrushFitPage", L"PMPBrushFitPage", 154, L"Both",
         &IID_IPMPBrushFitPage, L"IPMPBrushFitPage", L"IPMPBrushFitPage Interface"},
        {L"PMPBrushFitHandler", &CLSID_PMPBrushFitHandler, L"ZDForSW.PMPBrushFitHandler", L"PMPBrushFitHandler", 155,
         L"Both", &IID_IPMPBrushFitHandler, L"IPMPBrushFitHandler", L"IPMPBrushFitHandler Interface"},
        {L"PMPComparePage", &CLSID_PMPComparePage, L"ZDForSW.PMPComparePage", L"PMPComparePage", 140, L"Both",
         &IID_IPMPComparePage, L"IPMPComparePage", L"IPMPComparePage Interface"},
        {L"PMPCompareHandler", &CLSID_PMPCompareHandler, L"ZDForSW.PMPCompareHandler", L"PMPCompareHandler", 141,
         L"Both", &IID_IPMPCompareHandler, L"IPMPCompareHandler", L"IPMPCompareHandler Interface"},
        {L"PMPCreate2DSketchPage", &CLSID_PMPCreate2DSketchPage, L"ZDForSW.PMPCreate2DSketchPage",
         L"PMPCreate2DSketchPage", 150, L"Both", &IID_IPMPCreate2DSketchPage, L"IPMPCreate2DSketchPage",
         L"IPMPCreate2DSketchPage Interface"},
        {L"PMPCreate2DSketchHandler", &CLSID_PMPCreate2DSketchHandler, L"ZDForSW.PMPCreate2DSketchHandler",
         L"PMPCreate2DSketchHandler", 151, L"Both", &IID_IPMPCreate2DSketchHandler, L"IPMPCreate2DSketchHandler",
         L"IPMPCreate2DSketchHandler Interface"},
        {L"PMPMeshSelectionPage", &CLSID_PMPMeshSelectionPage, L"ZDForSW.PMPMeshSelectionPage", L"PMPMeshSelectionPage",
         144, L"Both", &IID_IPMPMeshSelectionPage, L"IPMPMeshSelectionPage", L"IPMPMeshSelectionPage Interface"},
        {L"PMPMeshSelectionHandler", &CLSID_PMPMeshSelectionHandler, L"ZDForSW.PMPMeshSelectionHandler",
         L"PMPMeshSelectionHandler", 145, L"Both", &IID_IPMPMeshSelectionHandler, L"IPMPMeshSelectionHandler",
         L"IPMPMeshSelectionHandler Interface"},
        {L"PMPPrimitivesPage", &CLSID_PMPPrimitivesPage, L"ZDForSW.PMPPrimitivesPage", L"PMPPrimitivesPage", 148,
         L"Both", &IID_IPMPPrimitivesPage, L"IPMPPrimitivesPage", L"IPMPPrimitivesPage Interface"},
        {L"PMPPrimitivesHandler", &CLSID_PMPPrimitivesHandler, L"ZDForSW.PMPPrimitivesHandler", L"PMPPrimitivesHandler",
         149, L"Both", &IID_IPMPPrimitivesHandler, L"IPMPPrimitivesHandler", L"IPMPPrimitivesHandler Interface"},
        {L"PMPUnrollPage", &CLSID_PMPUnrollPage, L"ZDForSW.PMPUnrollPage", L"PMPUnrollPage", 345, L"Both",
         &IID_IPMPUnrollPage, L"IPMPUnrollPage", L"IPMPUnrollPage Interface"},
        {L"PMPUnrollHandler", &CLSID_PMPUnrollHandler, L"ZDForSW.PMPUnrollHandler", L"PMPUnrollHandler", 346, L"Both",
         &IID_IPMPUnrollHandler, L"IPMPUnrollHandler", L"IPMPUnrollHandler Interface"},
        {L"PMPDecimatePage", &CLSID_PMPDecimatePage, L"ZDForSW.PMPDecimatePage", L"PMPDecimatePage", 138, L"Both",
         &IID_IPMPDecimatePage, L"IPMPDecimatePage", L"IPMPDecimatePage Interface"},
        {L"PMPDecimateHandler", &CLSID_PMPDecimateHandler, L"ZDForSW.PMPDecimateHandler", L"PMPDecimateHandler", 139,
         L"Both", &IID_IPMPDecimateHandler, L"IPMPDecimateHandler", L"IPMPDecimateHandler Interface"},
        {L"PMPEditModelPage", &CLSID_PMPEditModelPage, L"ZDForSW.PMPEditModelPage", L"PMPEditModelPage", 136, L"Both",
         &IID_IPMPEditModelPage, L"IPMPEditModelPage", L"IPMPEditModelPage Interface"},
        {L"PMPEditModelHandler", &CLSID_PMPEditModelHandler, L"ZDForSW.PMPEditModelHandler", L"PMPEditModelHandler",
         137, L"Both", &IID_IPMPEditModelHandler, L"IPMPEditModelHandler", L"IPMPEditModelHandler Interface"},
        {L"PMPFitSurfacePage", &CLSID_PMPFitSurfacePage, L"ZDForSW.PMPFitSurfacePage", L"PMPFitSurfacePage", 142,
         L"Both", &IID_IPMPFitSurfacePage, L"IPMPFitSurfacePage", L"IPMPFitSurfacePage Interface"},
        {L"PMPFitSurfaceHandler", &CLSID_PMPFitSurfaceHandler, L"ZDForSW.PMPFitSurfaceHandler", L"PMPFitSurfaceHandler",
         143, L"Both", &IID_IPMPFitSurfaceHandler, L"IPMPFitSurfaceHandler", L"IPMPFitSurfaceHandler Interface"},
    };
    return classes;
}

// For the MouseHandler row this yields the name "MouseHandler Class" and a lone CLSID block; for
// the row with id 101 it yields "SwAddin Class", the ProgID keys, the CLSID block and then the
// HKLM block.
std::wstring RegistrationScript(const stComClass& entry)
{
    const std::wstring name = std::wstring(entry.displayName) + L" Class";
    std::wstring script = L"HKCR\n{\n";
    // ProgIdKeys would read a null pointer for a class registered without a ProgID.
    if (entry.progId)
        script += ProgIdKeys(entry, name);
    // The added brace ends HKCR, which has to happen before another root may start.
    script += ClassKey(entry, name) + L"}\n";
    if (entry.scriptId == kAddInScript)
        script += HostAddInKey(entry);
    return script;
}

// Has to run before the registrar is asked for any of these ids.
void AddRegistrationScripts()
{
    for (const stComClass& entry : ComClasses())
        AtlRegisterRegistryScript(entry.scriptId, RegistrationScript(entry));
}
