#pragma once
// The page base every PropertyManager page object derives from (not a COM interface): the add-in
// object creates one object per page at connection, initialises it with Show (it keeps the add-in
// object and a reference to the host application) and lets it go with ReleasePage at
// disconnection. The add-in's fan-outs reach the pages through this base.

#include "appkernel/core/math/talignedbbox.h"
#include "platform/atl/atlbase.h"
#include "platform/host/application/isldworks.h"
#include "platform/host/features/ifeature.h"
#include "platform/win32/messages.h"
#include "zdforsw/swdocument/stsceneobjectlocation.h"

#include <string>
#include <vector>

class CDocView;
class CZDForSW;
class cGDIPImage;
class cMeshObject;
class cZDWTransformation;
class ISceneObject;

class IZDPage
{
public:
    virtual ~IZDPage() = default;

    // Initialisation: keeps the add-in object and a new reference to the host application.
    virtual void Show(CZDForSW* addin);
    // Release: the page's hold on the host goes.
    virtual void ReleasePage();

    // The mesh object the page works on; null when none.
    virtual cMeshObject* GetTargetMesh() { return m_pTargetMesh; }
    // Whether the page is open (from its activation until it closes); only active pages take part
    // in the add-in's fan-outs of mouse events, drawing and host commands.
    virtual bool IsActive() { return false; }
    // Whether the page must hear of the view's new state before the next draw.
    virtual bool NeedsViewUpdate() { return false; }
    virtual void OnViewUpdate(CDocView*) {}
    // Extends box by what the page draws.
    virtual void AddDrawExtent(tAlignedBBox<float>&) {}
    // The view's mouse events, numbered as the view's mouse handler numbers them: x, y (window
    // pixels, y downwards) and the button and key flags; 11 the raw window message; 12 a pick at
    // x, y with its model point.
    virtual void OnMouseEvent1(long, long, long) {}
    virtual void OnMouseEvent2(long, long, long) {}
    virtual void OnMouseEvent3(long, long, long) {}
    virtual void OnMouseEvent4(long, long, long) {}
    virtual void OnMouseEvent5(long, long, long) {}
    virtual void OnMouseEvent6(long, long, long) {}
    virtual void OnMouseEvent7(long, long, long) {}
    virtual void OnMouseEvent8(long, long, long) {}
    virtual void OnMouseEvent9(long, long, long) {}
    virtual void OnMouseEvent10(long, long, long) {}
    virtual void OnMouseEvent11(long, WPARAM, LPARAM) {}
    virtual void OnMouseEvent12(long, long, double, double, double) {}
    // Every page, open or not, keeps the view's transformation.
    virtual void SetViewTransformation(const cZDWTransformation&) {}
    // Draw phase 0, 1 or 2 of the view.
    virtual void Draw(int, const cZDWTransformation&) {}
    virtual bool WantsScreenOverlay() { return false; }
    virtual void DrawScreenOverlay(cGDIPImage&) {}
    // Asks the host to close the page without OK.
    virtual void ClosePage() {}
    // The host's undo (586), redo (587) and delete (16) commands while the page is active: true
    // when the page has done it, so that the host must not.
    virtual bool Undo() { return true; }
    virtual bool Redo() { return true; }
    virtual bool DeleteSelected() { return true; }
    // Any host command about to run while the page is active: true takes it over.
    virtual bool OnHostCommand(long) { return false; }
    // The document the page worked on was cleared: the page forgets it, its target and references.
    virtual void ResetDocument();
    // The scene object an edit opens the page on, with its feature and the name it shows; a mesh
    // object becomes the target mesh. The meshes given as references are those the page may snap
    // to, each with its placement.
    virtual void SetTargetObject(ISceneObject* object, IFeature* feature, const std::wstring& name);
    virtual void SetReferenceMeshes(const std::vector<stSceneObjectLocation>& meshes) { m_ReferenceMeshes = meshes; }
    // Opens the page's PropertyManager page; a page that has none yet opens nothing.
    virtual void Open() {}

    CZDForSW* GetAddin() const { return m_pAddin; }
    ISldWorks* GetSldWorks() const { return m_iSldWorks; }

    ISceneObject* GetTargetObject() const { return m_pTargetObject; }
    IFeature* GetTargetFeature() const { return m_iTargetFeature; }
    const std::wstring& GetObjectName() const { return m_ObjectName; }
    const std::vector<stSceneObjectLocation>& GetReferenceMeshes() const { return m_ReferenceMeshes; }

protected:
    CZDForSW* m_pAddin = nullptr;
    CComPtr<ISldWorks> m_iSldWorks;
    cMeshObject* m_pTargetMesh = nullptr;
    ISceneObject* m_pTargetObject = nullptr;
    CComPtr<IFeature> m_iTargetFeature;
    std::wstring m_ObjectName;
    std::vector<stSceneObjectLocation> m_ReferenceMeshes;
};
