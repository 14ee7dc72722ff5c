#pragma once
// A document of the host: a part, an assembly or a drawing, with its feature tree, selection,
// model view, storage streams, geometry (through iDocumentGeometry) and, for an assembly, its
// components. One object answers IModelDoc2, its extension, and the interface of its type
// (IPartDoc, IAssemblyDoc or IDrawingDoc; the others are refused), and is the source of the
// document's events.
//
// Events, in the order fired:
//   feature added      AddItemNotify(swNotifyFeature, name)
//   feature deleted    DeleteItemPreNotify, the deletion, DeleteItemNotify
//   feature renamed    RenameItemNotify(swNotifyFeature, old, new)
//   selection changed  NewSelectionNotify, SelectionChangeNotify(any selected)
//   rebuild            RegenNotify, each macro feature's Regenerate in tree order, RegenPostNotify2
//   save               FileSaveNotify or FileSaveAsNotify(path), SaveToStorageNotify, the file written,
//                      then (only once it was) FileSavePostNotify(path)
//   undo, redo         the step's changes taken back or done again (a feature removed as
//                      deleted, put back as added, renamed), then UndoPostNotify or RedoPostNotify
//   close              the views' DestroyNotify2(0), DestroyNotify
#include "platform/com/connectionpoint.h"
#include "platform/host/core/thostobject.h"
#include "platform/host/documents/ccomponent.h"
#include "platform/host/documents/cthirdpartystorage.h"
#include "platform/host/documents/ctreehistory.h"
#include "platform/host/documents/idocumentgeometry.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/events/ceventsource.h"
#include "platform/host/features/cfeaturetree.h"
#include "platform/host/selection/cselectionmgr.h"
#include "platform/host/views/cmodelview.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

class cSldWorks;
class cFeatureManager;

class cModelDoc final
    : public tHostObject<IModelDoc2, IModelDocExtension, IPartDoc, IAssemblyDoc, IDrawingDoc, IConnectionPointContainer>
{
public:
    cModelDoc(cSldWorks* application, long type, std::wstring title);

    // ---- Host side ----
    IDispatch* AsModelDoc() { return static_cast<IModelDoc2*>(this); }
    long Type() const { return m_Type; }
    const std::wstring& Title() const { return m_Title; }
    const std::wstring& Path() const { return m_Path; }
    cSldWorks* Application() const { return m_Application; }
    cFeatureTree& Features() { return m_Features; }
    cSelectionMgr& Selection() { return *m_Selection; }
    cModelView& View() { return *m_View; }
    cThirdPartyStorage& Storage() { return m_Storage; }
    cEventSource& Events() { return m_Events; }
    bool Modified() const { return m_Modified; }
    long LengthUnit() const { return m_LengthUnit; }
    iDocumentGeometry* Geometry() const { return m_Geometry.get(); }
    void SetGeometry(std::unique_ptr<iDocumentGeometry> geometry) { m_Geometry = std::move(geometry); }
    const std::optional<std::array<double, 6>>& GraphicsExtent() const { return m_Extent; }

    // A new feature named baseName plus the first free number (or exactly `name` when given and
    // free); fires AddItemNotify.
    cFeature* AddFeature(const std::wstring& typeName, const std::wstring& baseName, const std::wstring& name = {});
    // Empty when renamed, else why it was refused.
    std::wstring RenameFeature(cFeature& feature, const std::wstring& name);
    // The open sketch's feature is closed first: the deletion is then a step of its own, whose
    // undo gives the sketch back with all it holds.
    void DeleteFeature(cFeature& feature);
    // Hides or shows a feature (a step to undo when its state changes).
    void SetFeatureHidden(cFeature& feature, bool hidden);
    // Suppresses or unsuppresses a feature (a step to undo when its state changes); an
    // unsuppressed macro feature is rebuilt.
    void SetFeatureSuppressed(cFeature& feature, bool suppressed);
    // The geometry side changes a feature's content (a sketch's entities): `before` is the
    // content as it was, which an undo gives back through iDocumentGeometry::RestoreContent.
    void RecordContentChange(cFeature& feature, std::vector<std::uint8_t> before);
    // A macro feature's definition was replaced (its page's OK): an undo gives back the old one
    // and rebuilds the feature.
    void RecordRedefinition(cFeature& feature, stMacroDefinition before, stMacroDefinition after);
    // A sketch opens for drawing (new: just inserted) and closes. While it is open, Undo takes
    // back its entities but not its opening; its close makes one step of the opening (or the
    // edit), the entities and the close, of what was done to its feature. Other changes made while
    // it was open stay steps of their own.
    void SketchOpened(bool isNew);
    void SketchClosed(const cFeature* feature);
    // The Edit menu's Undo and Redo of the host's own steps: what was undone or redone, change by
    // change, in the order applied; empty when there was nothing.
    std::vector<std::wstring> UndoStep();
    std::vector<std::wstring> RedoStep();
    // Regenerates a macro feature through its class; false with the feature's error text.
    bool RegenerateFeature(cFeature& feature);
    // Every macro feature in tree order; false when any failed.
    bool Rebuild();
    // Selects a feature (or component) by name and type ("" any); false when there is none or the
    // application's selection filters keep its type out.
    bool SelectByName(const std::wstring& name, const std::wstring& type, bool append, long mark);
    void Select(IDispatch* object, long type, bool append, long mark, IDispatch* component = nullptr);
    void ClearSelection();
    // Places an instance of `model`; the new component.
    // Places an instance of `model` (named `name` when given, else "<model>-<n>"); the new
    // component. Its feature in the tree is the "Reference" feature of that name when the tree has
    // one without a component (a document read from a file), else a new one.
    cComponent* AddComponent(cModelDoc& model, const stMathTransform& placement, const std::wstring& name = {});
    // Edits a macro feature: FeatureEditPreNotify, then its class's Edit; false when it refused
    // (S_FALSE, or a false answer: VT_BOOL or VT_I2 0). A sketch feature's sketch opens again for
    // drawing (false while another sketch is open).
    bool EditFeature(cFeature& feature);
    // The macro feature whose definition is being edited: its Edit succeeded and the page it
    // showed is still open. The host rolls the model back to before it meanwhile, so its bodies
    // are not drawn. Null otherwise.
    cFeature* FeatureUnderEdit() const;
    cComponent& RootComponent() { return *m_Root; }
    // Edits the part of one of this assembly's components in context (null: the assembly itself
    // again). While it does, the edit target is that part, and the calls that make geometry (the
    // feature and sketch managers, reference geometry, clearing the selection) act on the part;
    // a name selected with "@" and the component's select-by-ID string at its end is the part's.
    void EditInContext(cComponent* component) { m_EditedComponent = component; }
    cComponent* EditedComponent() const { return m_EditedComponent; }

    // Writes the document to `path` (saveAs: FileSaveAsNotify, and the document takes the path).
    // A sketch open for drawing is written as it is now and stays open.
    bool SaveTo(const std::wstring& path, bool saveAs, std::string& error);
    // Fills a new document from a file's content (no events); false with the reason. The storage
    // streams are moved out of content (a scan's stream may be most of the file).
    bool LoadContent(stDocumentContent& content, const std::wstring& path, std::string& error);
    void SetPath(const std::wstring& path) { m_Path = path; }
    // Fires the destroy events and lets go of everything the document holds.
    void Close();
    bool Closed() const { return m_Closed; }
    // Closed and its destroy events delivered. Until then the components that place it still
    // reach it, as the host keeps a document that an open assembly uses while its window closes.
    bool Released() const { return m_Released; }

    // ---- IModelDoc2 ----
    HRESULT QueryInterface(REFIID riid, void** out) override;
    HRESULT GetType(long* retval) override;
    HRESULT GetTitle(BSTR* retval) override;
    HRESULT GetPathName(BSTR* retval) override;
    HRESULT GetNext(IDispatch** retval) override;
    HRESULT GraphicsRedraw2() override;
    HRESULT get_ActiveView(IDispatch** retval) override;
    HRESULT GetFirstModelView(IDispatch** retval) override;
    HRESULT ShowNamedView2(BSTR viewName, long viewId) override;
    HRESULT ViewZoomtofit2() override;
    HRESULT GetActiveConfiguration(IDispatch** retval) override;
    HRESULT FirstFeature(IDispatch** retval) override;
    HRESULT GetFeatureCount(long* retval) override;
    HRESULT FeatureByPositionReverse(long position, IDispatch** retval) override;
    HRESULT IFeatureByPositionReverse(long position, IFeature** retval) override;
    HRESULT get_SelectionManager(IDispatch** retval) override;
    HRESULT get_FeatureManager(IDispatch** retval) override;
    HRESULT get_Extension(IDispatch** retval) override;
    HRESULT get_SketchManager(IDispatch** retval) override;
    HRESULT ClearSelection2(VARIANT_BOOL all) override;
    HRESULT DeleteSelection(VARIANT_BOOL confirm, VARIANT_BOOL* retval) override;
    HRESULT IGet3rdPartyStorage(BSTR streamName, VARIANT_BOOL isStoring, IUnknown** retval) override;
    HRESULT IRelease3rdPartyStorage(BSTR streamName, VARIANT_BOOL* retval) override;
    HRESULT GetUserUnit(long unitType, IDispatch** retval) override;
    HRESULT SetSaveFlag() override;
    HRESULT GetSaveFlag(VARIANT_BOOL* retval) override;
    HRESULT EditRebuild3(VARIANT_BOOL* retval) override;
    HRESULT ForceRebuild3(VARIANT_BOOL topOnly, VARIANT_BOOL* retval) override;
    HRESULT EditUndo2(long steps, VARIANT_BOOL* retval) override;
    HRESULT Save3(long options, long* errors, long* warnings, VARIANT_BOOL* retval) override;
    HRESULT SaveAs4(BSTR newName, long version, long options, long* errors, long* warnings,
                    VARIANT_BOOL* retval) override;
    HRESULT CreatePlaneFixed2(const double* p1, const double* p2, const double* p3, VARIANT_BOOL useGlobal,
                              IDispatch** retval) override;
    HRESULT InsertAxis2(VARIANT_BOOL autoSize, VARIANT_BOOL* retval) override;
    HRESULT BlankRefGeom() override;
    HRESULT InsertPlanarRefSurface(VARIANT_BOOL* retval) override;

    // ---- IModelDocExtension ----
    HRESULT SelectByID2(BSTR name, BSTR type, double x, double y, double z, VARIANT_BOOL append, long mark,
                        IDispatch* callout, long selectOption, VARIANT_BOOL* retval) override;
    HRESULT SetGraphicsExtent(IDispatch* lower, IDispatch* upper) override;
    HRESULT ClearGraphicsExtent() override;
    HRESULT GetActivePropertyManagerPageName(BSTR* retval) override;

    // ---- IPartDoc, IAssemblyDoc, IDrawingDoc ----
    HRESULT FeatureByName(BSTR name, IDispatch** retval) override;
    HRESULT GetBodies2(long bodyType, VARIANT_BOOL visibleOnly, VARIANT* retval) override;
    HRESULT CreateNewBody(IDispatch** retval) override;
    HRESULT AddComponent4(BSTR path, BSTR configuration, double x, double y, double z, IDispatch** retval) override;
    HRESULT GetEditTarget(IDispatch** retval) override;
    HRESULT GetComponents(VARIANT_BOOL topLevelOnly, VARIANT* retval) override;
    HRESULT GetFirstView(IDispatch** retval) override;

    // ---- IConnectionPointContainer ----
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

    // The event interface of the document's type.
    const IID& EventInterface() const;
    long Fire(DISPID dispid, std::vector<VARIANT> arguments = {});

private:
    void Log(const std::wstring& entry) const;
    // What the file holds but the storage streams, which the save lends to it.
    stDocumentContent ContentButStreams();
    std::wstring NextComponentName(const cModelDoc& model) const;
    // The part edited in context, else this document.
    cModelDoc& EditedDocument();
    void Record(stTreeChange change);
    // A feature an undo took out back at its place in the tree, announced as added.
    void Reinsert(cFeature& feature, std::size_t position);
    // A macro feature given a definition again by an undo or redo, and rebuilt.
    void Redefine(cFeature& feature, const stMacroDefinition& definition);

    cSldWorks* m_Application;
    long m_Type;
    std::wstring m_Title;
    std::wstring m_Path;
    long m_LengthUnit = 0;
    bool m_Modified = false;
    bool m_Closed = false;
    bool m_Released = false;
    cEventSource m_Events;
    cFeatureTree m_Features;
    CComPtr<cSelectionMgr> m_Selection;
    CComPtr<cModelView> m_View;
    CComPtr<cFeatureManager> m_FeatureManager;
    CComPtr<cComponent> m_Root;
    cThirdPartyStorage m_Storage;
    std::unique_ptr<iDocumentGeometry> m_Geometry;
    std::map<std::wstring, tByteBlock> m_KeptGeometryBlocks;
    std::optional<std::array<double, 6>> m_Extent;
    cTreeHistory m_History;
    bool m_Replaying = false;          // undoing or redoing: the changes made are no new step
    std::size_t m_SketchSteps = 0;     // the first step of the open sketch's edit
    std::uint64_t m_SketchOpening = 0; // the user action that opened it
    CComPtr<IDispatch> m_Configuration;
    CComPtr<cComponent> m_EditedComponent;
    CComPtr<cFeature> m_FeatureUnderEdit;
    const void* m_EditPage = nullptr;
    unsigned long m_EditShowing = 0;
};
