#pragma once
// What the pages, views, macro features, dialogs and document controllers ask of the add-in
// object: its document map, the host's active document and selection, the images it holds for
// the connection, the shared mouse flag, and the fan-out of view and mouse events to the pages.
// The add-in object implements it and hands itself as this interface wherever it hands itself
// down, so nothing below it includes the add-in object's header.
//
// Everything runs on the host's user-interface thread.

#include "appkernel/core/math/talignedbbox.h"
#include "platform/atl/atlbase.h"
#include "platform/host/application/isldworks.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/features/ifeature.h"
#include "platform/win32/messages.h"

#include <cstdint>
#include <string>
#include <vector>

class CBitmapHandler;
class CDocView;
class IZDDocument;
class IZDDocumentView;
class IZDImportOptions;
struct IModelView;
class cGDIPImage;
class cMeshObject;
class cOverlayGraphics;
class cRefreshScreenThread;
class cVectorPointCloudObject;
class cZDWTransformation;

// What closing the open pages without OK did to their work.
struct stClosedPages
{
    // A page closed and dropped what was not confirmed with its OK.
    bool dropped = false;
    // A page that edits in place closed, and what it did stays (it did something).
    bool kept = false;
};

class IZDAddinServices
{
public:
    // ---- Document controllers, one per host document ----
    // The controller of the document; null for none or an empty model.
    virtual IZDDocument* FindDocument(IModelDoc2* model) const = 0;
    // -1 when the document has a controller afterwards, 0 when it has none (no model, no active
    // host document, or the controller could not subscribe or attach its views).
    virtual VARIANT_BOOL AttachDocument(IModelDoc2* model) = 0;
    // Lets go of the document's entry; -1.
    virtual VARIANT_BOOL DetachDocument(IModelDoc2* model) = 0;
    // Whether another document with a controller shows the model: a drawing view of it, or a
    // component of it in an assembly's tree.
    virtual bool IsModelUsedByOtherDocument(IModelDoc2* model) const = 0;
    // The controller of the model is clearing its scene: every page that may hold its objects
    // forgets them (IZDPage::MayHoldObjectsOf; every page for no model); a page at work on another
    // part keeps its work.
    virtual void ResetPagesOfDocument(IModelDoc2* model) = 0;
    // Closes every open page as its Cancel would, so that what a save writes is what the user
    // confirmed (or, for a page that edits in place, what it did); says what became of their work.
    virtual stClosedPages CancelActivePages() = 0;
    // A new view object for a model view of the controller's document, initialised on it and not
    // yet subscribed; empty when it cannot be made.
    virtual CComPtr<IZDDocumentView> CreateDocumentView(IModelView* hostView, IZDDocument* document) = 0;
    // The questions a controller asks the user before it imports a scan.
    virtual IZDImportOptions& GetImportOptions() = 0;

    // ---- The host's active document and its selection ----
    // The active host document and its controller; null when there is none.
    virtual CComPtr<IModelDoc2> GetActiveModel() const = 0;
    virtual IZDDocument* GetActiveDocument() const = 0;
    // True when the host is busy and commands are not offered: a sketch is being edited (unless
    // ignoreSketch) or a PropertyManager page is open.
    virtual bool GetCommandState(bool ignoreSketch) const = 0;
    // The shown objects of the active document's features, in tree order.
    virtual bool GetVisibleMeshObjects(std::vector<cMeshObject*>& objects,
                                       std::vector<CComPtr<IFeature>>& features) const = 0;
    virtual bool GetVisiblePointCloudObjects(std::vector<cVectorPointCloudObject*>& objects,
                                             std::vector<CComPtr<IFeature>>& features) const = 0;
    // Shows or hides the object and gives its feature (the last one standing for it when none is
    // given) the icons of that state; false when the visibility was that already.
    virtual bool SetMeshFeatureIcons(cMeshObject* mesh, IFeature* feature, bool shown) const = 0;
    virtual bool SetPointCloudFeatureIcons(cVectorPointCloudObject* cloud, IFeature* feature, bool shown) const = 0;
    // The edit entries of the macro features. EditMeshFeature opens Edit Scan Data on the
    // feature's mesh or point cloud under the feature's name: false without a controller for the
    // active document, for another object, without an active view, or (after saying so) in a
    // perspective view. EditMacroFeatureObject opens Edit Model on the feature's freeform object,
    // with the document's shown meshes as its references, and clears the selection; false for
    // another object.
    virtual bool EditMeshFeature(IFeature* feature) const = 0;
    virtual bool EditMacroFeatureObject(IFeature* feature) const = 0;
    // A name no feature of the active document has: the name itself, else "name n" for the
    // lowest free n (n = 9999 taken whatever).
    virtual void MakeUniqueFeatureName(std::wstring& name) const = 0;
    // The section reference of the one selected item (reference plane or axis, planar, cylindrical
    // or conical face, sketch line); the in-plane direction's x is FLT_MAX when it is undefined,
    // and isLine is 1 for a sketch line.
    virtual bool GetSectionReference(double origin[3], double normal[3], double inPlane[3],
                                     std::uint8_t& isLine) const = 0;

    // ---- What the add-in holds for the connection ----
    // The handler of this connection's image files; null while not connected.
    virtual CBitmapHandler* GetBitmapHandler() const = 0;
    // The deviation colour-bar image, from the add-in object's creation to its release.
    virtual cGDIPImage* GetColourBar() const = 0;
    // Paints the colour-bar image column by column with the application's deviation colours from
    // -1 at the left to just under 1 at the right (tolerance 0.3, maximum 1).
    virtual void FillDeviationColourBar() = 0;
    // The host's major version read at connection; 0 when it is below 14.
    virtual long GetHostMajorVersion() const = 0;
    // The screen's pixels per inch over 96, read at connection (1 before).
    virtual double GetDisplayScale() const = 0;
    // The screen-refresh thread, from the add-in object's creation to its release.
    virtual cRefreshScreenThread* GetRefreshThread() const = 0;
    // Whether a page has taken the current mouse event, so that the pages after it leave it.
    virtual bool IsMouseEventHandled() const = 0;
    virtual void SetMouseEventHandled(bool handled) = 0;

    // ---- The fan-out of view and mouse events to the pages, in listener order ----
    // Every active page gets the event; the flag changes come before the walk. Each is named by
    // its number in the view's mouse handler, and said here which of the host's mouse events it is.
    // Left button double click (MouseLBtnDblClkNotify).
    virtual void FanOutMouseEvent1(long x, long y, long flags) = 0;
    // Left button down (MouseLBtnDownNotify).
    virtual void FanOutMouseEvent2(long x, long y, long flags) = 0;
    // Left button up (MouseLBtnUpNotify).
    virtual void FanOutMouseEvent3(long x, long y, long flags) = 0;
    // Middle button double click (MouseMBtnDblClkNotify).
    virtual void FanOutMouseEvent4(long x, long y, long flags) = 0;
    // Middle button down (MouseMBtnDownNotify): held and consumed both set.
    virtual void FanOutMouseEvent5(long x, long y, long flags) = 0;
    // Middle button up (MouseMBtnUpNotify): held and consumed cleared, and the active view refreshed.
    virtual void FanOutMouseEvent6(long x, long y, long flags) = 0;
    // Right button double click (MouseRBtnDblClkNotify).
    virtual void FanOutMouseEvent7(long x, long y, long flags) = 0;
    // Right button down (MouseRBtnDownNotify).
    virtual void FanOutMouseEvent8(long x, long y, long flags) = 0;
    // Right button up (MouseRBtnUpNotify).
    virtual void FanOutMouseEvent9(long x, long y, long flags) = 0;
    // Mouse move (MouseMoveNotify): without a held button, an event a page consumed has the host
    // redraw the active document.
    virtual void FanOutMouseEvent10(long x, long y, long flags) = 0;
    // Raw window message (MouseNotify).
    virtual void FanOutMouseEvent11(long message, WPARAM wParam, LPARAM lParam) = 0;
    // Pick with its model point (MouseSelectNotify).
    virtual void FanOutMouseEvent12(long x, long y, double px, double py, double pz) = 0;
    // Stops at the first active page that answers true.
    virtual bool AnyPageNeedsViewUpdate() = 0;
    virtual void NotifyPagesOnViewUpdate(CDocView* view) = 0;
    virtual void CollectPagesDrawExtent(tAlignedBBox<float>& box) = 0;
    // Every page, active or not.
    virtual void SetPagesViewTransformation(const cZDWTransformation& transformation) = 0;
    virtual void DrawActivePages(int phase, const cZDWTransformation& transformation) = 0;
    virtual bool AnyPageWantsScreenOverlay() = 0;
    virtual void DrawPagesScreenOverlay(cOverlayGraphics& graphics) = 0;
    // The target mesh of the first active page; null when none.
    virtual cMeshObject* GetActivePageMesh() = 0;

protected:
    // Never deleted through this interface: the add-in object's lifetime is its COM count's.
    ~IZDAddinServices() = default;
};

// A new reference to the host application while the add-in is connected, else empty. The add-in
// object is not used.
CComPtr<ISldWorks> GetSldWorks(IZDAddinServices* addin);
// The services of the add-in object the host knows; null when the host does not know it.
IZDAddinServices* FindLoadedAddin(ISldWorks* application);
