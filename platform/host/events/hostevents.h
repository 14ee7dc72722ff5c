#pragma once
// The host's outgoing event interfaces: their identifiers, the DISPIDs of their events, and the
// host's type library that describes them (LIBID_SldWorks), through which the add-in's sinks learn
// each event's parameters. Events go out through connection points by DISPID; which events the
// host fires, and in which order, is written beside the operation that fires them.
#include "platform/com/dispatch.h"

#include <memory>

inline constexpr GUID LIBID_SldWorks = GuidFromText("83A33D31-27C5-11CE-BFD4-00400513BB57");
// The host's version: revision "27.0.0", and the type library's version (27, 0).
constexpr WORD kHostMajorVersion = 27;
inline constexpr const wchar_t* kHostRevision = L"27.0.0";

inline constexpr IID DIID_DSldWorksEvents = GuidFromText("83A33D22-37C5-11CE-BFD4-00400513BB57");
inline constexpr IID DIID_DPartDocEvents = GuidFromText("83A33D32-37C5-11CE-BFD4-00400513BB57");
inline constexpr IID DIID_DAssemblyDocEvents = GuidFromText("83A33D35-37C5-11CE-BFD4-00400513BB57");
inline constexpr IID DIID_DDrawingDocEvents = GuidFromText("83A33D34-37C5-11CE-BFD4-00400513BB57");
inline constexpr IID DIID_DModelViewEvents = GuidFromText("83A33D4C-37C5-11CE-BFD4-00400513BB57");
inline constexpr IID DIID_DMouseEvents = GuidFromText("5266B813-FB5F-4831-AED1-A60AB431994A");

// Application events.
namespace AppEvent
{
constexpr DISPID DestroyNotify = 4;
constexpr DISPID IdleNotify = 5;
constexpr DISPID DocumentLoadNotify = 11;    // (docTitle, docPath)
constexpr DISPID FileNewNotify2 = 12;        // (newDoc, docType, templateName)
constexpr DISPID FileCloseNotify = 17;       // (fileName, reason)
constexpr DISPID ActiveDocChangeNotify = 20; // ()
constexpr DISPID FileOpenPreNotify = 21;     // (fileName)
constexpr DISPID FileOpenPostNotify = 22;    // (fileName)
constexpr DISPID DocumentLoadNotify2 = 28;   // (docTitle, docPath)
constexpr DISPID CommandOpenPreNotify = 31;  // (command, userCommand): 1 claims the command
} // namespace AppEvent

// Part, assembly and drawing events (one numbering; each interface declares those it has).
namespace DocEvent
{
constexpr DISPID RegenNotify = 1;
constexpr DISPID DestroyNotify = 2;
constexpr DISPID NewSelectionNotify = 5;
constexpr DISPID FileSaveNotify = 6;        // (fileName), before the file is written
constexpr DISPID FileSaveAsNotify = 7;      // (fileName)
constexpr DISPID LoadFromStorageNotify = 8; // the add-in reads its storage streams
constexpr DISPID SaveToStorageNotify = 9;   // the add-in writes its storage streams
constexpr DISPID ConfigChangeNotify = 10;
constexpr DISPID AddItemNotify = 16;    // (entityType, itemName)
constexpr DISPID RenameItemNotify = 17; // (entityType, oldName, newName)
constexpr DISPID DeleteItemNotify = 18; // (entityType, itemName), after the deletion
constexpr DISPID FileReloadNotify = 19;
constexpr DISPID ComponentMoveNotify = 21;          // assembly ()
constexpr DISPID ComponentStateChangeNotify = 22;   // assembly (componentModel, oldState, newState)
constexpr DISPID ViewNewNotify2 = 24;               // (view)
constexpr DISPID DimensionChangeNotify = 25;        // part (displayDim, value)
constexpr DISPID ComponentStateChangeNotify2 = 25;  // assembly (componentModel, name, oldState, newState)
constexpr DISPID RegenPostNotify2 = 30;             // (stopFeature), after a rebuild
constexpr DISPID SelectionChangeNotify = 36;        // (hasSelection: short)
constexpr DISPID FeatureEditPreNotify = 40;         // (feature)
constexpr DISPID DeleteItemPreNotify = 41;          // (entityType, itemName), before the deletion
constexpr DISPID ComponentVisibleChangeNotify = 46; // assembly (component)
constexpr DISPID ComponentDisplayChangeNotify = 47; // assembly (component)
constexpr DISPID RedoPostNotify = 58;
constexpr DISPID ActiveDisplayStateChangeNotify = 59; // (state)
constexpr DISPID SuppressionChangeNotify = 60;
constexpr DISPID ConfigurationListChangeNotify = 61;
constexpr DISPID BodyVisibleChangeNotify = 62;
constexpr DISPID UndoPostNotify = 64;
constexpr DISPID FeatureTreeFilterNotify = 67; // (flag: short)
constexpr DISPID CloseAfterSaveNotify = 70;
constexpr DISPID FileSavePostNotify = 71;    // (fileName), after the file was written
constexpr DISPID AssemblyAddItemNotify = 81; // assembly (item)
} // namespace DocEvent

// swNotifyEntityType_e values in the item events.
constexpr long swNotifyFeature = 1;
constexpr long swNotifyComponent = 3;

namespace ViewEvent
{
constexpr DISPID RepaintNotify = 1;    // (paintType)
constexpr DISPID ViewChangeNotify = 2; // orientation, zoom or size changed
constexpr DISPID RepaintPostNotify = 4;
constexpr DISPID BufferSwapNotify = 5; // the main draw, before the image is shown
constexpr DISPID DestroyNotify2 = 6;   // (destroyType)
constexpr DISPID PickDrawNotify = 8;   // the selection pass
constexpr DISPID OverlayDrawNotify = 11;
constexpr DISPID PerspectiveViewNotify = 12;
constexpr DISPID UserClearSelectionsNotify = 13;
} // namespace ViewEvent

// Mouse events: (x, y, wParam) unless noted; wParam carries MK_LBUTTON and the like.
namespace MouseEvent
{
constexpr DISPID MouseNotify = 1; // (message, wParam, lParam)
constexpr DISPID MouseMoveNotify = 2;
constexpr DISPID MouseLBtnDownNotify = 3;
constexpr DISPID MouseLBtnUpNotify = 4;
constexpr DISPID MouseRBtnDownNotify = 5;
constexpr DISPID MouseRBtnUpNotify = 6;
constexpr DISPID MouseMBtnDownNotify = 7;
constexpr DISPID MouseMBtnUpNotify = 8;
constexpr DISPID MouseLBtnDblClkNotify = 9;
constexpr DISPID MouseRBtnDblClkNotify = 10;
constexpr DISPID MouseMBtnDblClkNotify = 11;
constexpr DISPID MouseSelectNotify = 12; // (ix, iy, x, y, z): a pick with its model point
} // namespace MouseEvent

// The description of every event interface above, as type library (LIBID_SldWorks,
// kHostMajorVersion.0).
std::shared_ptr<const stTypeLibDescription> HostTypeLibrary();
// Makes the library loadable in this process (LoadRegTypeLib); done by the application.
void AddHostTypeLibraryToProcess();
