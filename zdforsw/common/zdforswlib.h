/*
 * Binds the module's COM interfaces and classes to fixed GUIDs and supplies the interface types
 * that tZDComClass is instantiated with. An interface struct becomes its Dual argument, whose IID
 * __uuidof finds through the declaration after the struct; a CLSID constant is passed by address
 * as pclsid, and LIBID_ZDForSWLib names the type library behind IDispatch. A client asks for a
 * class by CLSID and then for an interface by IID, so the two sets are separate and one can't
 * stand in for the other.
 */
#pragma once
// The identities of the module's COM classes: the type library ZDForSWLib 1.0, its dual
// interfaces (all dispatch-only but IZDForSW, the host's callbacks, and IBitmapHandler) and the
// class identifiers. Each identifier is fixed: registration, the host's add-in key, QueryInterface
// and the type library all name these.

#include "platform/com/dispatch.h"
#include "zdforsw/common/zdforswmethods.h"

// An inline constant has one address across all translation units. tZDComClass takes
// &LIBID_ZDForSWLib as a template argument, so a differing address in each unit would give
// differing base types. The version 1, 0 is written there and must agree with the type library of
// this id.
inline constexpr GUID LIBID_ZDForSWLib = GuidFromText("4B378ECD-0D6E-42D5-8D06-9330B933188B");

// The callbacks the host calls by name, in type-library order (zdforswmethods.h).
struct IZDForSW : IDispatch
{
// The list macro receives three macro names, one for each kind of callback, so the kind fixes the
// signature: a command entry with name Foo and dispid 7 becomes virtual HRESULT Foo() = 0. The
// dispid is dropped here because the vtable slot follows from the order of the list alone;
// reordering the entries changes the binary layout.
#define ZDFORSW_DECLARE_COMMAND(name, dispid) virtual HRESULT name() = 0;
// The state goes back through the pointer, since the HRESULT is taken up by the success or failure
// of the call.
#define ZDFORSW_DECLARE_STATE(name, dispid) virtual HRESULT name(long* status) = 0;
// The string is an input: by COM convention the caller keeps ownership, so an implementation must
// not free it.
#define ZDFORSW_DECLARE_FILE(name, dispid) virtual HRESULT name(BSTR status) = 0;
    // These are pure virtual functions, so an entry added to the list must also be implemented in
    // the class behind this interface, or that class stays abstract and can't be created.
    ZDFORSW_METHODS(ZDFORSW_DECLARE_COMMAND, ZDFORSW_DECLARE_STATE, ZDFORSW_DECLARE_FILE)
#undef ZDFORSW_DECLARE_COMMAND
#undef ZDFORSW_DECLARE_STATE
#undef ZDFORSW_DECLARE_FILE
};
// Attaches the IID to the type for __uuidof. It must be seen before tZDComClass is instantiated
// with the type, because the interface map and the IDispatchImpl base both take &__uuidof(Dual).
ZYLDOR_DECLARE_IID(IZDForSW, "444F1182-793B-4F11-AE1C-E2930761CAC1");

// The toolbar-bitmap handler: writes a bitmap resource at a display scale to a file (its path
// back) and deletes every file it wrote.
struct IBitmapHandler : IDispatch
{
    // By COM convention the returned BSTR belongs to the caller, who releases it with
    // SysFreeString. The two functions follow the IDispatch slots in this order; swapping them
    // breaks clients bound to the vtable.
    virtual HRESULT CreateBitmapFileFromResource(unsigned long resID, double Scale, BSTR* retval) = 0;
    virtual HRESULT Dispose() = 0;
};
ZYLDOR_DECLARE_IID(IBitmapHandler, "0D08ED7C-67F8-4D57-887F-876BEAB260DC");

// The dual interfaces without methods of their own.
struct ISwDocument : IDispatch
{
};
// Even an empty interface needs a struct of its own: __uuidof works by type, so two classes
// sharing a struct would answer to the same IID and QueryInterface could not tell them apart.
ZYLDOR_DECLARE_IID(ISwDocument, "B0273DBB-901C-438D-8D6A-D5114DFA969E");
struct I3DSketchMacroFeature : IDispatch
{
};
ZYLDOR_DECLARE_IID(I3DSketchMacroFeature, "BB4116F1-10B6-41B7-8676-1CA2F70A6787");
struct IMeshMacroFeature : IDispatch
{
};
ZYLDOR_DECLARE_IID(IMeshMacroFeature, "B79A25FC-6153-4D13-9E7B-4DD33411F39B");
struct ISubDMacroFeature : IDispatch
{
};
ZYLDOR_DECLARE_IID(ISubDMacroFeature, "89E20730-EC8F-4A56-8735-CB3B72D0F20A");
struct IMouseHandler : IDispatch
{
};
ZYLDOR_DECLARE_IID(IMouseHandler, "6F8A249B-FB4D-4EC1-BA67-4E7442A31AB4");
struct IDocView : IDispatch
{
};
ZYLDOR_DECLARE_IID(IDocView, "00042AC3-C33C-4A01-AE6B-FC0E51FB5834");
// A page and its handler have separate identities, so a new pair takes four new GUIDs: two IIDs
// here and two CLSIDs below.
struct IPMP3DSketchPage : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMP3DSketchPage, "90837140-7BCC-48F5-B624-1022FE6830D4");
struct IPMP3DSketchHandler : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMP3DSketchHandler, "5AA7DF3E-D4F7-43E0-AB4C-5A146337E24A");
struct IPMPAlignMeshPage : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPAlignMeshPage, "F88B29B7-C57C-407A-BB08-46F8668C4539");
struct IPMPAlignMeshHandler : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPAlignMeshHandler, "EE389062-07A0-4AE9-9F96-699BB08D04D9");
struct IPMPAlignToCADPage : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPAlignToCADPage, "FA3F8ED4-694B-4CAF-B377-8453C7597EC4");
struct IPMPAlignToCADHandler : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPAlignToCADHandler, "DC8DFB89-F3E2-44F2-B9AA-11D14FBC9655");
struct IPMPAutoSurfacePage : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPAutoSurfacePage, "F4BC289B-D997-4254-BF13-27D3EAB0FB0E");
struct IPMPAutoSurfaceHandler : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPAutoSurfaceHandler, "5B71AF4E-3E7D-4D8F-8F6C-DD947481FA79");
struct IPMPBrushFitPage : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPBrushFitPage, "06B5BE0B-3047-4A90-9FBF-0DFF492D434F");
struct IPMPBrushFitHandler : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPBrushFitHandler, "04BED8F1-A068-411E-ABF8-4748B26D0AE6");
struct IPMPComparePage : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPComparePage, "74031C57-3EAD-4890-8B39-FF2F063B3B70");
struct IPMPCompareHandler : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPCompareHandler, "0795CB76-1792-43D3-8674-0B79FA47FDCC");
struct IPMPCreate2DSketchPage : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPCreate2DSketchPage, "44631305-68C2-4EC3-8121-CACA232223AB");
struct IPMPCreate2DSketchHandler : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPCreate2DSketchHandler, "58A3DFCC-F6A9-441A-B798-5D36E366CFF2");
struct IPMPMeshSelectionPage : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPMeshSelectionPage, "39E8D28F-EDC4-484A-A615-AC6F6E8B97C5");
struct IPMPMeshSelectionHandler : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPMeshSelectionHandler, "C668F2A3-BEC9-4F5D-83C9-A91C77EF36C4");
struct IPMPPrimitivesPage : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPPrimitivesPage, "60363CA4-A291-428F-A352-77688139D5D8");
struct IPMPPrimitivesHandler : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPPrimitivesHandler, "812A7E55-BFEA-4891-979A-51A0FFC45FB4");
struct IPMPUnrollPage : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPUnrollPage, "CBC81440-14C8-480C-9045-9ED99CCF4F7C");
struct IPMPUnrollHandler : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPUnrollHandler, "2D0D3B42-D4AC-4AC9-A517-9F0AED6638EE");
struct IPMPDecimatePage : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPDecimatePage, "47F5C5D1-A065-46D4-BA2C-C4C17660BFFB");
struct IPMPDecimateHandler : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPDecimateHandler, "3B43DCDE-D056-4821-AE31-85CB5C7D4D2F");
struct IPMPEditModelPage : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPEditModelPage, "4DD7BA38-33AC-4EB2-86A8-E49D7C17A0BF");
struct IPMPEditModelHandler : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPEditModelHandler, "10D6D7CF-DFD8-4E62-B5ED-7DA442002BF4");
struct IPMPFitSurfacePage : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPFitSurfacePage, "D909DB8E-544C-47C8-A9F7-289E43749FC9");
struct IPMPFitSurfaceHandler : IDispatch
{
};
ZYLDOR_DECLARE_IID(IPMPFitSurfaceHandler, "C5E1BA2F-8990-45F2-BA29-7EFC5C3799F7");

// Class identifiers, one per coclass.
inline constexpr CLSID CLSID_BitmapHandler = GuidFromText("403EDA32-053E-4054-B7CB-2D99F30A944D");
inline constexpr CLSID CLSID_SwDocument = GuidFromText("3B52C0D0-EB02-483E-B8D1-5A1215893F56");
// The macro-feature constants keep a leading C that their interfaces lack. Only the GUID value
// counts outside the source: a changed value leaves existing registrations pointing at a class
// that is no longer found.
inline constexpr CLSID CLSID_C3DSketchMacroFeature = GuidFromText("E1322D7A-4C8A-403F-89B2-56F0D71F8B31");
inline constexpr CLSID CLSID_ZDForSW = GuidFromText("001A7C5D-7565-4C89-BF75-96C4246AC371");
inline constexpr CLSID CLSID_CMeshMacroFeature = GuidFromText("E9F1EBE4-0DA6-402A-8386-48BAA3C45976");
inline constexpr CLSID CLSID_CSubDMacroFeature = GuidFromText("A8B4C8DB-C5E6-4DCB-8868-1270B4BB9740");
inline constexpr CLSID CLSID_MouseHandler = GuidFromText("F48C5E0E-5DF6-4C61-8266-8D8AF2D8AD91");
inline constexpr CLSID CLSID_DocView = GuidFromText("880FE422-E18B-4335-8F5D-8C2AD9607874");
inline constexpr CLSID CLSID_PMP3DSketchPage = GuidFromText("74EAA444-118E-4986-955D-30478617A5CF");
inline constexpr CLSID CLSID_PMP3DSketchHandler = GuidFromText("2AFD3664-23D1-4162-A5DB-79B3E2C2128C");
inline constexpr CLSID CLSID_PMPAlignMeshPage = GuidFromText("4A0DF471-A5CB-415A-9EB8-52BFFF079A5C");
inline constexpr CLSID CLSID_PMPAlignMeshHandler = GuidFromText("E02B6571-47CE-495F-8CF9-95FA695971DB");
inline constexpr CLSID CLSID_PMPAlignToCADPage = GuidFromText("3BA341A3-E873-47A3-AA40-E47A5401EFE5");
inline constexpr CLSID CLSID_PMPAlignToCADHandler = GuidFromText("416CD597-292A-47F5-B1CD-4A986D0C90D7");
inline constexpr CLSID CLSID_PMPAutoSurfacePage = GuidFromText("7F022334-4C27-437B-B4FB-E84A24712C59");
inline constexpr CLSID CLSID_PMPAutoSurfaceHandler = GuidFromText("4D707E22-2830-4610-866F-7781F3AD3718");
inline constexpr CLSID CLSID_PMPBrushFitPage = GuidFromText("4B9FDC08-1094-4276-81DB-ED52DB73D6F6");
inline constexpr CLSID CLSID_PMPBrushFitHandler = GuidFromText("2B2A4D92-02E1-4435-8EF7-1E2BF01E4463");
inline constexpr CLSID CLSID_PMPComparePage = GuidFromText("B126ED22-1187-463C-ACFC-F63ABDBD6173");
inline constexpr CLSID CLSID_PMPCompareHandler = GuidFromText("FCEBDE79-6FEE-4026-8F1B-ECB022AA34A2");
inline constexpr CLSID CLSID_PMPCreate2DSketchPage = GuidFromText("94CFAB96-B5E1-4625-83C5-ECDD02274F92");
inline constexpr CLSID CLSID_PMPCreate2DSketchHandler = GuidFromText("611C7D4B-CE29-4FBE-BA0D-B7EDE6690F06");
inline constexpr CLSID CLSID_PMPMeshSelectionPage = GuidFromText("CD28A893-A619-4CEF-97E8-E063B6427655");
inline constexpr CLSID CLSID_PMPMeshSelectionHandler = GuidFromText("36499751-EFF9-4231-A297-F7D5EAED094A");
inline constexpr CLSID CLSID_PMPPrimitivesPage = GuidFromText("AAC2C813-A564-43A4-B9B7-22BBB8F7D848");
inline constexpr CLSID CLSID_PMPPrimitivesHandler = GuidFromText("31A1B7B5-D806-427D-A9C4-2D2E02CF0D94");
inline constexpr CLSID CLSID_PMPUnrollPage = GuidFromText("DC68A5B4-8BF4-4231-A2FD-F84BE36B2C2C");
inline constexpr CLSID CLSID_PMPUnrollHandler = GuidFromText("2D1849CC-5158-4340-8D37-BF35043CA493");
inline constexpr CLSID CLSID_PMPDecimatePage = GuidFromText("08ED6E3F-2162-4E4C-92D8-7D9B4A540F1A");
inline constexpr CLSID CLSID_PMPDecimateHandler = GuidFromText("DB6BA4C6-F4D1-4E27-A8D8-40D0C4CF894E");
inline constexpr CLSID CLSID_PMPEditModelPage = GuidFromText("EA45B975-0770-4AF3-BDF9-31A9E6FBAF2F");
inline constexpr CLSID CLSID_PMPEditModelHandler = GuidFromText("26D10427-6A7F-40F7-80E7-60B34232F82D");
inline constexpr CLSID CLSID_PMPFitSurfacePage = GuidFromText("1AE232C9-10BF-42A4-8B7E-1698B3C64301");
inline constexpr CLSID CLSID_PMPFitSurfaceHandler = GuidFromText("D262D1D5-3B5E-423D-BBA5-0AAAAC761CC1");
