/*
 * Builds, in memory, the type library that describes the host's outgoing events. One function for
 * each interface creates its description and adds the events with their DISPID, name and
 * parameters, and parts and assemblies take their common events from a shared list.
 * HostTypeLibrary gathers the six descriptions once and gives every caller the same read-only
 * object. Sinks learn the parameters from here, so the types and their order must agree with the
 * arguments the host passes when it fires the event.
 */
#include "platform/host/events/hostevents.h"

namespace
{

// The description starts without events and stays modifiable, so that the builder that asked for
// it can fill it in.
std::shared_ptr<cInterfaceDescription> Interface(const IID& iid, const wchar_t* name)
{
    return std::make_shared<cInterfaceDescription>(iid, name);
}

// These four pair a parameter name with the VARIANT type that EventText, EventLong, EventShort and
// EventObject produce, in that order. An event fired with EventShort must therefore be described
// with kShort, not kLong.
const stParameter kText(const wchar_t* name) { return {name, VT_BSTR}; }
const stParameter kLong(const wchar_t* name) { return {name, VT_I4}; }
const stParameter kShort(const wchar_t* name) { return {name, VT_I2}; }
const stParameter kObject(const wchar_t* name) { return {name, VT_DISPATCH}; }

std::shared_ptr<cInterfaceDescription> ApplicationEvents()
{
    using namespace AppEvent;
    // The event numbers are brought in for this function only, because the namespaces reuse names:
    // DestroyNotify is 4 for the application and 2 for a document, and at file level the plain
    // name would be ambiguous. The text beside each number is written by hand, so renaming an
    // event means changing both.
    auto events = Interface(DIID_DSldWorksEvents, L"DSldWorksEvents");
    events->Function(DestroyNotify, L"DestroyNotify", {})
        .Function(IdleNotify, L"IdleNotify", {})
        .Function(DocumentLoadNotify, L"DocumentLoadNotify", {kText(L"docTitle"), kText(L"docPath")})
        .Function(FileNewNotify2, L"FileNewNotify2", {kObject(L"newDoc"), kLong(L"docType"), kText(L"templateName")})
        .Function(FileCloseNotify, L"FileCloseNotify", {kText(L"fileName"), kLong(L"reason")})
        .Function(ActiveDocChangeNotify, L"ActiveDocChangeNotify", {})
        .Function(FileOpenPreNotify, L"FileOpenPreNotify", {kText(L"fileName")})
        .Function(FileOpenPostNotify, L"FileOpenPostNotify", {kText(L"fileName")})
        .Function(DocumentLoadNotify2, L"DocumentLoadNotify2", {kText(L"docTitle"), kText(L"docPath")})
        .Function(CommandOpenPreNotify, L"CommandOpenPreNotify", {kLong(L"command"), kLong(L"userCommand")});
    return events;
}

// The events parts and assemblies share.
void DocumentEvents(cInterfaceDescription& events)
{
    using namespace DocEvent;
    // Function adds to the description in place, so the caller's object is complete on return.
    // Whatever is added here appears in both parts and assemblies, so its DISPID must differ from
    // those the two add themselves: 25 for parts, and 21, 22, 25, 46, 47 and 81 for assemblies.
    events.Function(RegenNotify, L"RegenNotify", {})
        .Function(DestroyNotify, L"DestroyNotify", {})
        .Function(NewSelectionNotify, L"NewSelectionNotify", {})
        .Function(FileSaveNotify, L"FileSaveNotify", {kText(L"fileName")})
        .Function(FileSaveAsNotify, L"FileSaveAsNotify", {kText(L"fileName")})
        .Function(LoadFromStorageNotify, L"LoadFromStorageNotify", {})
        .Function(SaveToStorageNotify, L"SaveToStorageNotify", {})
        .Function(ConfigChangeNotify, L"ConfigChangeNotify", {})
        .Function(AddItemNotify, L"AddItemNotify", {kLong(L"entityType"), kText(L"itemName")})
        .Function(RenameItemNotify, L"RenameItemNotify", {kLong(L"entityType"), kText(L"oldName"), kText(L"newName")})
        .Function(DeleteItemNotify, L"DeleteItemNotify", {kLong(L"entityType"), kText(L"itemName")})
        .Function(FileReloadNotify, L"FileReloadNotify", {})
        .Function(ViewNewNotify2, L"ViewNewNotify2", {kObject(L"viewBeingAdded")})
        .Function(RegenPostNotify2, L"RegenPostNotify2", {kObject(L"stopFeature")})
        .Function(SelectionChangeNotify, L"SelectionChangeNotify", {kShort(L"hasSelection")})
        .Function(FeatureEditPreNotify, L"FeatureEditPreNotify", {kObject(L"editFeature")})
        .Function(DeleteItemPreNotify, L"DeleteItemPreNotify", {kLong(L"entityType"), kText(L"itemName")})
        .Function(RedoPostNotify, L"RedoPostNotify", {})
        .Function(ActiveDisplayStateChangeNotify, L"ActiveDisplayStateChangeNotify", {kLong(L"state")})
        .Function(SuppressionChangeNotify, L"SuppressionChangeNotify", {})
        .Function(ConfigurationListChangeNotify, L"ConfigurationListChangeNotify", {})
        .Function(BodyVisibleChangeNotify, L"BodyVisibleChangeNotify", {})
        .Function(UndoPostNotify, L"UndoPostNotify", {})
        .Function(FeatureTreeFilterNotify, L"FeatureTreeFilterNotify", {kShort(L"flag")})
        .Function(CloseAfterSaveNotify, L"CloseAfterSaveNotify", {})
        .Function(FileSavePostNotify, L"FileSavePostNotify", {kText(L"fileName")});
}

std::shared_ptr<cInterfaceDescription> PartEvents()
{
    auto events = Interface(DIID_DPartDocEvents, L"DPartDocEvents");
    DocumentEvents(*events);
    // DISPID 25 cannot move to the shared list: here it carries two objects, while for an assembly
    // the same number is ComponentStateChangeNotify2 with four arguments. A number means something
    // only together with its interface.
    events->Function(DocEvent::DimensionChangeNotify, L"DimensionChangeNotify",
                     {kObject(L"displayDim"), kObject(L"value")});
    return events;
}

std::shared_ptr<cInterfaceDescription> AssemblyEvents()
{
    using namespace DocEvent;
    auto events = Interface(DIID_DAssemblyDocEvents, L"DAssemblyDocEvents");
    DocumentEvents(*events);
    // The two state change events differ by the component name, which the second one inserts after
    // the model. The old and new states are thus arguments 2 and 3 of DISPID 22, but 3 and 4 of
    // DISPID 25.
    events->Function(ComponentMoveNotify, L"ComponentMoveNotify", {})
        .Function(ComponentStateChangeNotify, L"ComponentStateChangeNotify",
                  {kObject(L"componentModel"), kLong(L"oldCompState"), kLong(L"newCompState")})
        .Function(ComponentStateChangeNotify2, L"ComponentStateChangeNotify2",
                  {kObject(L"componentModel"), kText(L"compName"), kLong(L"oldCompState"), kLong(L"newCompState")})
        .Function(ComponentVisibleChangeNotify, L"ComponentVisibleChangeNotify", {kObject(L"component")})
        .Function(ComponentDisplayChangeNotify, L"ComponentDisplayChangeNotify", {kObject(L"component")})
        .Function(AssemblyAddItemNotify, L"AssemblyAddItemNotify", {kObject(L"item")});
    return events;
}

std::shared_ptr<cInterfaceDescription> DrawingEvents()
{
    auto events = Interface(DIID_DDrawingDocEvents, L"DDrawingDocEvents");
    // Drawings do not go through DocumentEvents: they declare just these two events, under the
    // same numbers (2 and 5) that parts and assemblies use for them.
    events->Function(DocEvent::DestroyNotify, L"DestroyNotify", {})
        .Function(DocEvent::NewSelectionNotify, L"NewSelectionNotify", {});
    return events;
}

std::shared_ptr<cInterfaceDescription> ViewEvents()
{
    using namespace ViewEvent;
    auto events = Interface(DIID_DModelViewEvents, L"DModelViewEvents");
    // Views number their events separately from documents: 5 is BufferSwapNotify here and
    // NewSelectionNotify there.
    events->Function(RepaintNotify, L"RepaintNotify", {kLong(L"paintType")})
        .Function(ViewChangeNotify, L"ViewChangeNotify", {})
        .Function(RepaintPostNotify, L"RepaintPostNotify", {})
        .Function(BufferSwapNotify, L"BufferSwapNotify", {})
        .Function(DestroyNotify2, L"DestroyNotify2", {kLong(L"destroyType")})
        .Function(PickDrawNotify, L"PickDrawNotify", {})
        .Function(OverlayDrawNotify, L"OverlayDrawNotify", {})
        .Function(PerspectiveViewNotify, L"PerspectiveViewNotify", {})
        .Function(UserClearSelectionsNotify, L"UserClearSelectionsNotify", {});
    return events;
}

std::shared_ptr<cInterfaceDescription> MouseEvents()
{
    using namespace MouseEvent;
    auto events = Interface(DIID_DMouseEvents, L"DMouseEvents");
    // The ten move and button events below share this list, so a change to it alters the signature
    // of all of them.
    const std::vector<stParameter> xyFlags = {kLong(L"x"), kLong(L"y"), kLong(L"wParam")};
    // MouseNotify and MouseSelectNotify spell out their own parameters. The first has a message
    // where the others have coordinates; the second has two whole numbers followed by three
    // doubles (VT_R8), five arguments in all.
    events->Function(MouseNotify, L"MouseNotify", {kLong(L"message"), kLong(L"wParam"), kLong(L"lParam")})
        .Function(MouseMoveNotify, L"MouseMoveNotify", xyFlags)
        .Function(MouseLBtnDownNotify, L"MouseLBtnDownNotify", xyFlags)
        .Function(MouseLBtnUpNotify, L"MouseLBtnUpNotify", xyFlags)
        .Function(MouseRBtnDownNotify, L"MouseRBtnDownNotify", xyFlags)
        .Function(MouseRBtnUpNotify, L"MouseRBtnUpNotify", xyFlags)
        .Function(MouseMBtnDownNotify, L"MouseMBtnDownNotify", xyFlags)
        .Function(MouseMBtnUpNotify, L"MouseMBtnUpNotify", xyFlags)
        .Function(MouseLBtnDblClkNotify, L"MouseLBtnDblClkNotify", xyFlags)
        .Function(MouseRBtnDblClkNotify, L"MouseRBtnDblClkNotify", xyFlags)
        .Function(MouseMBtnDblClkNotify, L"MouseMBtnDblClkNotify", xyFlags)
        .Function(MouseSelectNotify, L"MouseSelectNotify",
                  {kLong(L"ix"), kLong(L"iy"), {L"x", VT_R8}, {L"y", VT_R8}, {L"z", VT_R8}});
    return events;
}

} // namespace

std::shared_ptr<const stTypeLibDescription> HostTypeLibrary()
{
    // A local static is initialised on the first call and only once, even when several threads
    // arrive together; later calls return the same pointer.
    static const std::shared_ptr<const stTypeLibDescription> library = [] {
        // Filled through a modifiable pointer and turned into a pointer to const on return, so
        // callers cannot alter the shared description.
        auto described = std::make_shared<stTypeLibDescription>();
        described->libid = LIBID_SldWorks;
        described->major = kHostMajorVersion;
        described->minor = 0;
        described->name = L"SldWorks";
        described->help = L"SldWorks type library";
        // An interface becomes part of the library only by being listed here; writing its builder
        // function is not enough.
        described->interfaces = {ApplicationEvents(), PartEvents(), AssemblyEvents(),
                                 DrawingEvents(),     ViewEvents(), MouseEvents()};
        return described;
    }();
    return library;
}

// Passes on the same shared object that HostTypeLibrary returns, so a direct caller and the
// process's type library lookup work from one description.
void AddHostTypeLibraryToProcess() { AddTypeLibToProcess(HostTypeLibrary()); }
