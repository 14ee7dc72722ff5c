#pragma once
// The host's document interfaces: the model document (IModelDoc2) common to parts, assemblies and
// drawings, its extension, the part, assembly and drawing interfaces, configurations and
// assembly components. Objects come back as IDispatch pointers unless the method name starts with
// "I". The identifiers the add-in's Parts fix are kept; the others are this stand-in's own.
#include "platform/com/dispatch.h"

struct IFeature;

// Selection types (swSelectType_e) the host answers.
constexpr long swSelNOTHING = 0;
constexpr long swSelFACES = 2;
constexpr long swSelDATUMPLANES = 4;
constexpr long swSelDATUMAXES = 5;
constexpr long swSelDATUMPOINTS = 6;
constexpr long swSelSKETCHES = 9;
constexpr long swSelSKETCHSEGS = 10;
constexpr long swSelCOMPONENTS = 20;
constexpr long swSelBODYFEATURES = 22;
constexpr long swSelEXTSKETCHSEGS = 24;
constexpr long swSelEXTSKETCHPOINTS = 25;

// OpenDoc6 and Save3 errors.
constexpr long swGenericError = 1;
constexpr long swFileNotFoundError = 2;
constexpr long swFileSaveAsNameExceedsMaxPathLength = 256;

struct IModelDoc2 : IDispatch
{
    virtual HRESULT GetType(long* retval) = 0;
    virtual HRESULT GetTitle(BSTR* retval) = 0;
    // Empty until the document has been saved or opened from a file.
    virtual HRESULT GetPathName(BSTR* retval) = 0;
    // The next open document of the application, null after the last.
    virtual HRESULT GetNext(IDispatch** retval) = 0;

    // Graphics and views.
    virtual HRESULT GraphicsRedraw2() = 0;
    virtual HRESULT get_ActiveView(IDispatch** retval) = 0;
    virtual HRESULT GetFirstModelView(IDispatch** retval) = 0;
    // "*Isometric", "*Front", "*Back", "*Top", "*Bottom", "*Left", "*Right", "*Trimetric"; id -1.
    virtual HRESULT ShowNamedView2(BSTR viewName, long viewId) = 0;
    virtual HRESULT ViewZoomtofit2() = 0;

    // Structure.
    virtual HRESULT GetActiveConfiguration(IDispatch** retval) = 0;
    virtual HRESULT FirstFeature(IDispatch** retval) = 0;
    virtual HRESULT GetFeatureCount(long* retval) = 0;
    // Position 0 is the newest feature; null beyond the oldest.
    virtual HRESULT FeatureByPositionReverse(long position, IDispatch** retval) = 0;
    virtual HRESULT IFeatureByPositionReverse(long position, IFeature** retval) = 0;
    virtual HRESULT get_SelectionManager(IDispatch** retval) = 0;
    virtual HRESULT get_FeatureManager(IDispatch** retval) = 0;
    virtual HRESULT get_Extension(IDispatch** retval) = 0;
    // The sketch manager (null until the geometry side is installed).
    virtual HRESULT get_SketchManager(IDispatch** retval) = 0;
    virtual HRESULT ClearSelection2(VARIANT_BOOL all) = 0;
    // Deletes the selected features.
    virtual HRESULT DeleteSelection(VARIANT_BOOL confirm, VARIANT_BOOL* retval) = 0;

    // The add-in's storage stream of that name inside the document file (an IStream). Storing: a
    // new empty stream that replaces the stored one when released or when the document is saved.
    // Reading: the stored bytes; null with STG_E_FILENOTFOUND when there are none.
    virtual HRESULT IGet3rdPartyStorage(BSTR streamName, VARIANT_BOOL isStoring, IUnknown** retval) = 0;
    virtual HRESULT IRelease3rdPartyStorage(BSTR streamName, VARIANT_BOOL* retval) = 0;

    // Units, modified flag, rebuild, save.
    virtual HRESULT GetUserUnit(long unitType, IDispatch** retval) = 0;
    virtual HRESULT SetSaveFlag() = 0;
    virtual HRESULT GetSaveFlag(VARIANT_BOOL* retval) = 0;
    virtual HRESULT EditRebuild3(VARIANT_BOOL* retval) = 0;
    virtual HRESULT ForceRebuild3(VARIANT_BOOL topOnly, VARIANT_BOOL* retval) = 0;
    // Undoes the document's last `steps` steps (as the Edit menu's Undo), leaving nothing to redo.
    virtual HRESULT EditUndo2(long steps, VARIANT_BOOL* retval) = 0;
    // Saves to the document's path (a document never saved fails with swGenericError).
    virtual HRESULT Save3(long options, long* errors, long* warnings, VARIANT_BOOL* retval) = 0;
    virtual HRESULT SaveAs4(BSTR newName, long version, long options, long* errors, long* warnings,
                            VARIANT_BOOL* retval) = 0;

    // Reference geometry (parts, and an assembly while one of its parts is edited in context).
    // A plane through three points (x, y, z each, the part's coordinates): its IRefPlane; null for
    // points on one line.
    virtual HRESULT CreatePlaneFixed2(const double* p1, const double* p2, const double* p3, VARIANT_BOOL useGlobal,
                                      IDispatch** retval) = 0;
    // An axis where the two selected planes meet (or through two selected points); false when the
    // selection does not make one.
    virtual HRESULT InsertAxis2(VARIANT_BOOL autoSize, VARIANT_BOOL* retval) = 0;
    // Hides the selected planes, axes and points.
    virtual HRESULT BlankRefGeom() = 0;
    // A planar surface body over the closed loops of the active sketch, which it closes; false
    // without a sketch or without a closed loop.
    virtual HRESULT InsertPlanarRefSurface(VARIANT_BOOL* retval) = 0;
};
ZYLDOR_DECLARE_IID(IModelDoc2, "A9590594-8D28-4A88-999B-376A60604E96");

struct IModelDocExtension : IDispatch
{
    // Selects the feature (or component) of that name; type is "PLANE", "AXIS", "DATUMPOINT",
    // "SKETCH", "BODYFEATURE", "COMPONENT" or "" for any.
    virtual HRESULT SelectByID2(BSTR name, BSTR type, double x, double y, double z, VARIANT_BOOL append, long mark,
                                IDispatch* callout, long selectOption, VARIANT_BOOL* retval) = 0;
    // The box the host's graphics must show: lower and upper are math points.
    virtual HRESULT SetGraphicsExtent(IDispatch* lower, IDispatch* upper) = 0;
    virtual HRESULT ClearGraphicsExtent() = 0;
    // The title of the PropertyManager page open in the document ("" when none).
    virtual HRESULT GetActivePropertyManagerPageName(BSTR* retval) = 0;
};
ZYLDOR_DECLARE_IID(IModelDocExtension, "F2640945-E1FB-433A-847D-18058257E8A5");

struct IPartDoc : IDispatch
{
    virtual HRESULT FeatureByName(BSTR name, IDispatch** retval) = 0;
    // The part's bodies as a VARIANT array of IDispatch (VT_EMPTY when there are none).
    virtual HRESULT GetBodies2(long bodyType, VARIANT_BOOL visibleOnly, VARIANT* retval) = 0;
    virtual HRESULT CreateNewBody(IDispatch** retval) = 0;
};
ZYLDOR_DECLARE_IID(IPartDoc, "83A33D32-27C5-11CE-BFD4-00400513BB57");

struct IAssemblyDoc : IDispatch
{
    // Places an instance of the document at `path` (opened when it is not yet) with its origin at
    // (x, y, z); the new component.
    virtual HRESULT AddComponent4(BSTR path, BSTR configuration, double x, double y, double z, IDispatch** retval) = 0;
    // The document being edited in context: the assembly itself unless a component is edited.
    virtual HRESULT GetEditTarget(IDispatch** retval) = 0;
    virtual HRESULT FeatureByName(BSTR name, IDispatch** retval) = 0;
    // The components as a VARIANT array of IDispatch.
    virtual HRESULT GetComponents(VARIANT_BOOL topLevelOnly, VARIANT* retval) = 0;
};
ZYLDOR_DECLARE_IID(IAssemblyDoc, "83A33D35-27C5-11CE-BFD4-00400513BB57");

struct IDrawingDoc : IDispatch
{
    virtual HRESULT GetFirstView(IDispatch** retval) = 0;
};
ZYLDOR_DECLARE_IID(IDrawingDoc, "D9928F21-CD95-46B1-A209-92E971FE151C");

// A drawing view (the sheet first, then the views placed on it).
struct IView : IDispatch
{
    virtual HRESULT GetNextView(IDispatch** retval) = 0;
    virtual HRESULT get_ReferencedDocument(IDispatch** retval) = 0;
    virtual HRESULT GetName2(BSTR* retval) = 0;
};
ZYLDOR_DECLARE_IID(IView, "5774DBB5-333C-4354-AB80-D4BB95BD271E");

struct IConfiguration : IDispatch
{
    virtual HRESULT get_Name(BSTR* retval) = 0;
    // The assembly's root component (null for a part).
    virtual HRESULT GetRootComponent3(VARIANT_BOOL resolve, IDispatch** retval) = 0;
};
ZYLDOR_DECLARE_IID(IConfiguration, "1C66492B-B974-4378-A27D-E7AA22F5E093");

// Component suppression states.
constexpr long swComponentSuppressed = 0;
constexpr long swComponentLightweight = 1;
constexpr long swComponentFullyResolved = 2;

struct IComponent2 : IDispatch
{
    virtual HRESULT get_Name2(BSTR* retval) = 0;
    // The placed document (null for the root component and for a suppressed one).
    virtual HRESULT GetModelDoc2(IDispatch** retval) = 0;
    // The children as a VARIANT array of IDispatch, VT_EMPTY when there are none.
    virtual HRESULT GetChildren(VARIANT* retval) = 0;
    // The placement (a math transform); E_FAIL for the root component.
    virtual HRESULT get_Transform2(IDispatch** retval) = 0;
    virtual HRESULT put_Transform2(IDispatch* transform) = 0;
    // Hidden, or (considerSuppressed) suppressed.
    virtual HRESULT IsHidden(VARIANT_BOOL considerSuppressed, VARIANT_BOOL* retval) = 0;
    virtual HRESULT put_Visible(long visible) = 0;
    virtual HRESULT IsSuppressed(VARIANT_BOOL* retval) = 0;
    virtual HRESULT SetSuppression2(long state, long* retval) = 0;
    virtual HRESULT GetSelectByIDString(BSTR* retval) = 0;
    virtual HRESULT FeatureByName(BSTR name, IDispatch** retval) = 0;
};
ZYLDOR_DECLARE_IID(IComponent2, "655D6F2A-5441-45D1-8CBA-D35FB26988E4");
