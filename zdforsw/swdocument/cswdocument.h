#pragma once
// The document controller: one per host document (part, assembly or drawing) the add-in works in.
// It owns the document's scene and its view objects, keeps the host interfaces every other piece
// of the add-in needs for that document, listens to the document's events, inserts the macro
// features that stand for its scene objects, and offers the scene-object, feature-lookup,
// bounding-box, redraw and unit services.
//
// The add-in object creates it (never through its class object), attaches it to its model and
// keeps it in its document map with one reference; it leaves that map when its document is
// destroyed and no other open document still shows its scan data. Everything runs on the host's
// user-interface thread. What the pages, views, macro features and dialogs call is IZDDocument's
// (zdforsw/common/izddocument.h), where those calls are described; they are marked override here.
//
// Where its code is (this folder):
//   cswdocument.cpp                 attaching and detaching; look-ups, bounding box, units
//   cswdocumentevents.cpp           the document events it acts on itself
//   cswdocumentstorage.cpp          the scene in the part's storage stream and in the backup files
//   cswdocumentmacrofeatures.cpp    the macro features that stand for its scene objects
//   cswdocumentimport.cpp           scan import: the dispatch by extension, the mesh formats
//   cswdocumentpointcloudimport.cpp scan import of the laser-scanner formats (E57, PTX)
//   cswdocumentbackupimport.cpp     import of the add-in's own backup files as new data
//   cswdocumenthostmeshes.cpp       new meshes made from host geometry (mesh bodies, bodies, faces)
//   cswdocumentexport.cpp           mesh export as STL
//   cswdocumenttemplate.cpp         new freeform surfaces from cage templates
//   cswdocumentautosurfacing.cpp    the Automatic Surfacing run
//   cswdocumentinstantcompare.cpp   the instant compare of the shown scans with the part's bodies

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appkernel/core/math/talignedbbox.h"
#include "platform/com/stream.h"
#include "platform/host/application/isldworks.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/events/hostevents.h"
#include "platform/host/features/ifeature.h"
#include "platform/host/geometry/interfaces/ibody2.h"
#include "platform/host/geometry/interfaces/imeshbodygraphics.h"
#include "platform/host/math/imathutility.h"
#include "platform/host/views/imodelview.h"
#include "sceneobjects/document/cscene.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/common/tzdcomclass.h"
#include "zdforsw/swdocument/cfreeformrevisions.h"
#include "zdforsw/swdocument/izddocumentview.h"

class CDocView;
class IZDAddinServices;
class cMesh;
class IProcProgress;
class cMeshObject;
class IProcProgress;
class ZD_SubDSurfaceObject;

// The scene a controller holds when the add-in disconnects, saved or not, for the controller that
// takes the document over when it connects again.
struct stHandedScene
{
    std::unique_ptr<cScene> scene;
    bool loaded = false;
    bool unreadable = false;
};

class CSwDocument : public tZDComClass<CSwDocument, ISwDocument, &CLSID_SwDocument, 106>,
                    public IDispEventImpl<1, CSwDocument, &DIID_DPartDocEvents, &LIBID_SldWorks, 14, 0>,
                    public IDispEventImpl<2, CSwDocument, &DIID_DAssemblyDocEvents, &LIBID_SldWorks, 14, 0>,
                    public IDispEventImpl<3, CSwDocument, &DIID_DDrawingDocEvents, &LIBID_SldWorks, 14, 0>,
                    public IZDDocument
{
public:
    using tPartSink = IDispEventImpl<1, CSwDocument, &DIID_DPartDocEvents, &LIBID_SldWorks, 14, 0>;
    using tAssemblySink = IDispEventImpl<2, CSwDocument, &DIID_DAssemblyDocEvents, &LIBID_SldWorks, 14, 0>;
    using tDrawingSink = IDispEventImpl<3, CSwDocument, &DIID_DDrawingDocEvents, &LIBID_SldWorks, 14, 0>;

    CSwDocument();
    ~CSwDocument() override;

    BEGIN_SINK_MAP(CSwDocument)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 2, &CSwDocument::OnPartDestroy)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 5, &CSwDocument::OnPartEvent5)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 16, &CSwDocument::OnPartItemEvent16)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 30, &CSwDocument::OnPartInstantCompare)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 41, &CSwDocument::OnPartRemoveItem)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 18, &CSwDocument::OnPartDeleteItem)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 17, &CSwDocument::OnPartRenameItem)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 36, &CSwDocument::OnPartSelection)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 24, &CSwDocument::OnPartEvent24)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 67, &CSwDocument::OnPartEvent67)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 25, &CSwDocument::OnPartEvent25)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 19, &CSwDocument::OnPartEvent19)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 64, &CSwDocument::OnPartResyncFeatures)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 58, &CSwDocument::OnPartResyncFeatures2)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 62, &CSwDocument::OnPartUpdateBox)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 10, &CSwDocument::OnPartEvent10)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 40, &CSwDocument::OnPartEvent40)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 61, &CSwDocument::OnPartEvent61)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 60, &CSwDocument::OnPartEvent60)
    SINK_ENTRY_EX(2, DIID_DAssemblyDocEvents, 18, &CSwDocument::OnAssemblyItemEvent18)
    SINK_ENTRY_EX(2, DIID_DAssemblyDocEvents, 2, &CSwDocument::OnAssemblyDestroy)
    SINK_ENTRY_EX(2, DIID_DAssemblyDocEvents, 5, &CSwDocument::OnAssemblyEvent5)
    SINK_ENTRY_EX(2, DIID_DAssemblyDocEvents, 25, &CSwDocument::OnComponentStateChange2)
    SINK_ENTRY_EX(2, DIID_DAssemblyDocEvents, 22, &CSwDocument::OnComponentStateChange)
    SINK_ENTRY_EX(2, DIID_DAssemblyDocEvents, 46, &CSwDocument::OnComponentEvent46)
    SINK_ENTRY_EX(2, DIID_DAssemblyDocEvents, 47, &CSwDocument::OnComponentEvent47)
    SINK_ENTRY_EX(2, DIID_DAssemblyDocEvents, 81, &CSwDocument::OnAssemblyEvent81)
    SINK_ENTRY_EX(2, DIID_DAssemblyDocEvents, 21, &CSwDocument::OnAssemblyEvent21)
    SINK_ENTRY_EX(3, DIID_DDrawingDocEvents, 2, &CSwDocument::OnDrawingDestroy)
    SINK_ENTRY_EX(3, DIID_DDrawingDocEvents, 5, &CSwDocument::OnDrawingEvent5)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 9, &CSwDocument::SaveToPartStorage)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 8, &CSwDocument::LoadFromPartStorage)
    SINK_ENTRY_EX(2, DIID_DAssemblyDocEvents, 8, &CSwDocument::LoadFromPartStorage)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 6, &CSwDocument::OnPartFileSave)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 7, &CSwDocument::OnPartFileSaveAs)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 71, &CSwDocument::OnPartFileSavePost)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 59, &CSwDocument::OnPartEvent59)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, 70, &CSwDocument::OnPartEvent70)
    END_SINK_MAP()

    // ---- Document events, in their slot order; each answers S_OK to the host ----
    // A handler named by its event's number says which of the host's document events it is.
    virtual HRESULT OnPartDestroy();
    virtual HRESULT OnPartEvent5() { return S_OK; }                // NewSelectionNotify
    virtual HRESULT OnPartItemEvent16(long, BSTR) { return S_OK; } // AddItemNotify
    // After a rebuild: the instant compare runs again while it is on.
    virtual HRESULT OnPartInstantCompare(IDispatch*);
    // Before the host deletes a feature: its object moves to the scene's kept list.
    virtual HRESULT OnPartRemoveItem(long entityType, BSTR itemName);
    // After a deletion: meshes and sketches whose feature is gone move to the kept list; point
    // clouds and freeform surfaces stay.
    virtual HRESULT OnPartDeleteItem(long entityType, BSTR itemName);
    // A feature renamed to a name IsValidFeatureName refuses gets its old name back; either way
    // its object is marked for the next backup, which is named after the feature.
    virtual HRESULT OnPartRenameItem(long entityType, BSTR oldName, BSTR newName);
    // A selected cross-section feature highlights its section while flag is non-zero; anything
    // else removes the highlight.
    virtual HRESULT OnPartSelection(short flag);
    virtual HRESULT OnPartEvent24(IDispatch*) { return S_OK; }             // ViewNewNotify2
    virtual HRESULT OnPartEvent67(short) { return S_OK; }                  // FeatureTreeFilterNotify
    virtual HRESULT OnPartEvent25(IDispatch*, IDispatch*) { return S_OK; } // DimensionChangeNotify
    virtual HRESULT OnPartEvent19() { return S_OK; }                       // FileReloadNotify
    // Undo and redo: kept objects whose features are back return to the scene, objects whose
    // features are gone leave it.
    virtual HRESULT OnPartResyncFeatures();
    virtual HRESULT OnPartResyncFeatures2();
    virtual HRESULT OnPartUpdateBox();
    virtual HRESULT OnPartEvent10() { return S_OK; }                       // ConfigChangeNotify
    virtual HRESULT OnPartEvent40(IDispatch*) { return S_OK; }             // FeatureEditPreNotify
    virtual HRESULT OnPartEvent61() { return S_OK; }                       // ConfigurationListChangeNotify
    virtual HRESULT OnPartEvent60() { return S_OK; }                       // SuppressionChangeNotify
    virtual HRESULT OnAssemblyItemEvent18(long entityType, BSTR itemName); // DeleteItemNotify
    virtual HRESULT OnAssemblyDestroy();
    virtual HRESULT OnAssemblyEvent5() { return S_OK; } // NewSelectionNotify
    virtual HRESULT OnComponentStateChange2(IDispatch* componentModel, BSTR name, long oldState, long newState);
    virtual HRESULT OnComponentStateChange(IDispatch* componentModel, long oldState, long newState);
    virtual HRESULT OnComponentEvent46(IDispatch* component); // ComponentVisibleChangeNotify
    virtual HRESULT OnComponentEvent47(IDispatch* component); // ComponentDisplayChangeNotify
    virtual HRESULT OnAssemblyEvent81(IDispatch* item);       // AssemblyAddItemNotify
    virtual HRESULT OnAssemblyEvent21();                      // ComponentMoveNotify
    virtual HRESULT OnDrawingDestroy();
    virtual HRESULT OnDrawingEvent5() { return S_OK; } // NewSelectionNotify
    // The whole scene into the part's storage stream "HalvenorDataFile". It is written in memory
    // first, so a failed write leaves the stored stream as it was; after a storage read that
    // failed, the user is asked before the unreadable stream is replaced.
    virtual HRESULT SaveToPartStorage();
    // The storage stream's scene, once per attachment (the scene-loaded flag), then the feature
    // links, the titles from the features and the point-cloud trees. A damaged stream leaves the
    // scene empty and says so.
    virtual HRESULT LoadFromPartStorage();
    // The backups beside the saved file, while the backup preference is on.
    virtual HRESULT OnPartFileSave(BSTR fileName);
    virtual HRESULT OnPartFileSaveAs(BSTR fileName);
    // Once the part file is written: the backups beside it that it no longer names go.
    virtual HRESULT OnPartFileSavePost(BSTR fileName);
    virtual HRESULT OnPartEvent59(long) { return S_OK; } // ActiveDisplayStateChangeNotify
    virtual HRESULT OnPartEvent70() { return S_OK; }     // CloseAfterSaveNotify

    // ---- Life cycle ----
    // Keeps the add-in and the model, takes the host application, the document kind, the graphics
    // extent, the array and the math utilities. Creates no view object.
    void AttachModelViews(IZDAddinServices* addin, IModelDoc2* model);
    // Subscribes the sink of the document kind at the host's major version (0 below 14); false for
    // any other kind, a failed subscription or a failed view attachment.
    bool AttachEventsAndViews();
    // View objects for the model's views that have none: 0 when the host has no active document
    // or a view cannot be attached, else the last attachment's result (-1 when none was needed).
    long AttachActiveViews();
    long RemoveDocView(IModelView* hostView) override;
    // Detaches the view objects; then, unless the document is a part that another open document
    // still uses (answer false, everything kept) or evenWhenUsed, unsubscribes, resets and leaves
    // the add-in's document map (answer true). False, after the views, for an unknown kind.
    bool DetachViews(bool evenWhenUsed = false);
    // Undoes a subscription without detaching (a controller the add-in refuses to register).
    void UnsubscribeEvents();
    // Forgets the loaded scene: the scene-loaded and stored-scene-unreadable flags, the
    // highlighted section, every page's document state, the scene and the component cache.
    void Reset();
    // The controller of the model among the add-in's documents (every IZDDocument the add-in
    // hands out is one); null without add-in, model or controller.
    static CSwDocument* FindController(IZDAddinServices* addin, IModelDoc2* model);

    // ---- Queries ----
    cScene& GetScene() override { return m_Scene; }
    cFreeformRevisions& GetFreeformRevisions() override { return m_FreeformRevisions; }
    IModelDoc2* GetModel() const override { return m_iModel; }
    IZDAddinServices* GetAddin() const override { return m_pAddin; }
    long GetDocumentKind() const { return m_lDocumentKind; }
    bool IsPart() const { return m_lDocumentKind == swDocPART; }
    bool IsAssembly() const { return m_lDocumentKind == swDocASSEMBLY; }
    bool IsDrawing() const { return m_lDocumentKind == swDocDRAWING; }
    IMathUtility* GetMathUtility() const override { return m_iMathUtility; }
    IArrayUtility* GetArrayUtility() const override { return m_iArrayUtility; }
    std::size_t GetDocViewCount() const { return m_OpenModelViews.size(); }
    CDocView* GetActiveDocView() const override;
    long UpdatePointCloudOctrees() override;
    bool IsSceneLoaded() const { return m_bSceneLoaded != 0; }
    // Keeps the storage reader from reading (an assembly whose parts have read theirs).
    void SetSceneLoaded() { m_bSceneLoaded = 1; }
    bool IsImportInProgress() const override { return m_bImportInProgress != 0; }
    void SetImportInProgress(bool on) { m_bImportInProgress = on ? 1 : 0; }
    ISceneObject* GetHighlightedSection() const override { return m_pHighlightedSection; }
    void ClearHighlightedSection() override { m_pHighlightedSection = nullptr; }
    bool IsInstantCompareOn() const override { return m_bInstantCompare != 0; }
    // Half-width of the instant compare's in-tolerance band, in metres.
    double GetInstantCompareTolerance() const { return m_dInstantCompareTolerance; }
    void SetInstantCompareTolerance(double metres) override { m_dInstantCompareTolerance = metres; }

    // This document's scene, then for an assembly the scene of every component part that has a
    // controller (hidden ones too, once per use).
    void GetDocumentScenes(std::vector<cScene*>& scenes);
    void GetAllSceneObjects(std::vector<stSceneObjectLocation>& out) override;
    void GetShownSceneObjects(std::vector<stSceneObjectLocation>& out) override;
    // False for an object whose host feature is hidden or suppressed.
    bool IsShownByItsFeature(ISceneObject* object);
    ISceneObject* FindSceneObjectForFeature(IFeature* feature) override;
    void FindFeatureForSceneObject(CComPtr<IFeature>& feature, ISceneObject* object) override;
    void GetBoundingBox(tAlignedBBox<float>& box) override;
    // Gives the host the box of what the document draws, so that its extent and zoom-to-fit hold it.
    HRESULT HandBoundingBoxToHost();
    void UpdateHostGraphicsBox(const tAlignedBBox<float>& box) override;
    void RedrawModelViews() override;
    // Makes the component parts of an assembly load their scan data (storage, then backups), for
    // every part whose scene is not loaded yet, all the way down.
    void AttachComponents(IComponent2* component);
    // Flags this document, and each component part holding one of the objects, as modified.
    void MarkModifiedForObjects(const std::set<ISceneObject*>& objects);
    double GetLengthUnitConversionFactor(double value) override;
    double GetLengthConversionFactor(double value) override;
    std::wstring GetLengthUnitString() override;

    // ---- Document data ----
    // Backup files beside a part: <folder><prefix>_<object title>.hvn per mesh, point cloud and
    // freeform surface, and <folder><prefix>_cross_sections.hvn for every cross-section.
    // Runs before the part file is written, and removes nothing but the temporaries that killed
    // saves left of any file of the part (under whatever name it had): until the part file is
    // written whole, the part on disk names the backups it was saved with, which must stay.
    // Writes the files of the objects changed since their last backup (the backup-pending mark,
    // cleared only once its file is written), of those whose file is missing, and, when any
    // cross-section changed, the file of all of them. A file is replaced only once it was written
    // whole; the first failure is reported.
    void SaveBackup(const std::wstring& partPath);
    // After the part file was written: the backups of this part beside it that it does not name
    // are removed, whether a rename, a deletion, a killed save or anything else left them, except
    // those Undo may still need (the files of deleted objects the scene keeps, and the earlier file
    // of an object whose new one could not be written). A file is this part's backup when it has
    // one of this part's names (see UniqueBackupFileName) and holds nothing but objects this part
    // has or had (by id): a file that cannot be read whole, or that holds any other object (a
    // user's own scene saved under such a name), stays. What the saved part names is remembered
    // for the close.
    void ClearUnnamedBackups(const std::wstring& partPath);
    // At the close of a part saved since it was opened: the backups kept for Undo that the saved
    // part does not name go too, by the same rule.
    void ClearBackupsKeptForUndo();
    // The backup file each object of the scene is kept in, where not known yet: the one of its
    // title (after a read of the part, whose objects have their features' names).
    void NoteObjectBackups(const std::wstring& commonStart);
    // Reads the backup files of the features whose objects the scene lacks, then the
    // cross-section file when any was missing, taking over only objects the scene does not hold;
    // true when a file was read. A part that was never saved (empty path) has none.
    bool LoadBackup(const std::wstring& partPath);
    // Every object of a macro feature takes the feature's name as its title (no backup marks).
    void SyncObjectTitlesWithFeatures();
    // The names of the model's features of this add-in (those with an object id) whose object the
    // scene does not hold.
    std::vector<std::wstring> FeaturesWithoutObjects();
    // Shows those names, when there are any, as features whose scan data could not be read.
    void SayFeaturesWithoutData();
    // After a storage stream that could not be read, once: the part named, with the features
    // whose objects the backups brought back and those still without them.
    void SayDamagedStream();
    // The folder (up to its last separator) and the file name without its extension of a part
    // path; both empty for a path without any dot.
    static void SplitPartPath(std::wstring& folder, const std::wstring& partPath, std::wstring& prefix);
    // The backup file of an object: commonStart (folder + prefix + "_"), the title with every
    // character IsValidFeatureName refuses (path separators among them) and every control
    // character replaced by '_', and ".hvn".
    static std::wstring BackupFileName(const std::wstring& commonStart, const std::wstring& title);
    // The backup file a save writes for an object: commonStart, the title with "_" written "~u",
    // "~" as "~~" and every character BackupFileName replaces as "~x" and four hex digits, and
    // ".hvn". The title's part never holds "_", so the last "_" always ends commonStart: no two
    // parts in a folder, nor two objects of one part, share a file. (BackupFileName names the
    // files of earlier versions, which are still read.)
    static std::wstring UniqueBackupFileName(const std::wstring& commonStart, const std::wstring& title);
    // The file a save writes with every cross-section: commonStart and "~cross-sections.hvn",
    // which no title's file takes ("~c" is no escape of UniqueBackupFileName).
    static std::wstring CrossSectionsBackupFileName(const std::wstring& commonStart);
    // Reads a backup file into a scene (normally a new one): the scene reader's result, 3 for a
    // file that cannot be opened.
    // keepTitles: the meshes keep the titles stored with them (cXLPFile::SetKeepMeshTitles).
    // emptyCloudsLeftOut, when given, takes the count of clouds without points the reader dropped.
    static std::uint32_t ReadBackupFile(const std::wstring& path, cScene& scene, bool keepTitles = false,
                                        std::uint32_t* emptyCloudsLeftOut = nullptr);
    // Reads the scene of a storage stream, from its start, into a scene (normally a new one): the
    // scene reader's result.
    static std::uint32_t ReadStorageStream(IStream* stream, cScene& scene);
    // A storage read failed since the last attachment: a save asks before replacing the stream.
    bool IsStoredSceneUnreadable() const { return m_bStoredSceneUnreadable != 0; }
    // The storage stream's scene (once), then the backups beside the part's path; true when a
    // backup was read.
    bool LoadStorageAndBackup();
    // Moves every object of the scene out, with the state of its storage read.
    stHandedScene HandOverScene();
    // Takes the objects over in place of a storage read, links them to their features and gives
    // the host their extent.
    void TakeOverScene(stHandedScene& handed);
    // The component state event: an attached and fully loaded component part reads its scan data.
    HRESULT LoadComponentDocument(IDispatch* object, long state);

    // ---- Instant compare ----
    // Colours the vertices of every shown scan mesh (hidden vertices too, at their placement) by
    // their deviation from the part's visible bodies; a mesh keeps its own colours aside the first
    // time. False, with nothing changed, while the compare is off or for a document that is no
    // part; true otherwise, also when the part has no bodies (colours then stay). No redraw.
    bool InstantCompare();
    // Switches the compare on or off; off gives every mesh it coloured its own colours back.
    void SetInstantCompare(bool on);

    // ---- Macro features ----
    CComPtr<IFeature> CreateMeshMacroFeature(ISceneObject* object, const std::wstring& name) override;
    CComPtr<IFeature> CreatePointCloudMacroFeature(ISceneObject* object) override;
    CComPtr<IFeature> CreateCrossSectionMacroFeature(ISceneObject* object) override;
    CComPtr<IFeature> CreateSubDMacroFeature(ISceneObject* object) override;
    bool AddNewSceneObject(ISceneObject* object) override;
    void SetSceneObjectFeature(ISceneObject* object, IFeature* feature) override;

    // ---- Meshes from host geometry (each a new mesh object with a macro feature "Mesh") ----
    // The displayed facets of a selected mesh body, welded at 0.0001 mm (graphics body) or with
    // every facet on vertices of its own (graphics components), facets of four or more corners as
    // fans; the progress position moves every 1000 facets. True when the object and its feature
    // were made; false, leaving the scene as it was, otherwise.
    bool MeshFromHostGraphics(CComPtr<IGraphicsBody> graphics, IProcProgress* progress);
    bool MeshFromHostGraphicsComponents(CComPtr<IGraphicsComponents> graphics, IProcProgress* progress);
    // A body's, or a face chain's, tessellation welded at 0.001 mm.
    bool AddMeshFromBody(CComPtr<IBody2> body);
    bool AddMeshFromFaceChain(CComPtr<IFace2> face);

    // ---- Scan import and export ----
    // Brings a scan file into the document by its extension (STL, PLY, OBJ, PTX, E57), asking for
    // its units and options unless silent: false when there is no branch for the extension, the
    // file could not be read or no macro feature was made (the document is then as it was); true
    // when the import went through or the user cancelled an options dialog. fromHostOpen: from the
    // host's own Open, so a point cloud's graphics buffer waits for its first drawing. told, when
    // given, says whether the user has been shown why the file was not imported (or only in part),
    // so that the caller adds no message of its own.
    bool ImportFile(const std::wstring& path, bool silent, bool fromHostOpen, bool* told = nullptr);
    // The mesh as a binary STL file in the document's length unit, hidden triangles too; false for
    // a path whose extension is not ".stl" or a file that could not be written, when failure (if
    // given) says why the file could not be written ("is a folder").
    bool ExportSTL(const std::wstring& path, cMesh* mesh, std::wstring* failure = nullptr);

    // ---- Freeform surfaces ----
    // A new freeform object from a cage template (".zdt" or ".obj", in millimetres) with its macro
    // feature, the view zoomed to fit: false (the scene as it was) when the template cannot be read
    // or no feature was made.
    bool LoadTemplate(const std::wstring& path);
    CComPtr<IFeature> AddFreeformObject(ZD_SubDSurfaceObject* object) override;
    ZD_SubDSurfaceObject* RunAutoSurfacing(cMeshObject* scan, std::int32_t targetQuadCount, std::int32_t quality,
                                           std::int32_t symmetry, std::uint8_t optionFlag,
                                           IProcProgress* progress) override;

private:
    struct stOpenView
    {
        CComPtr<IModelView> hostView;
        CComPtr<IZDDocumentView> view;
    };
    // What a file beside the part under one of its backup names held when it was last read: its
    // size and time written, and the ids of its objects (none when it could not be read whole, or
    // held nothing this part could have written).
    struct stBackupCandidate
    {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written;
        std::vector<std::wstring> ids;
    };
    // Removes the files of this part's backup names beside it that are none of kept (names
    // compared without letter case) and hold only objects this part has or had.
    void RemoveOwnBackupsOtherThan(const std::wstring& commonStart, const std::vector<std::wstring>& kept);
    // The ids of the scene's objects, those it keeps for Undo and those it kept in backups.
    std::set<std::wstring> KnownObjectIds();

    // Visits the components below `component` depth first; visit answers whether to go below the
    // component it was given.
    template <typename Visit>
    void WalkComponents(IComponent2* component, Visit&& visit);
    // The component's placement, the identity when the host gives none.
    tMatrix34d ComponentPlacement(IComponent2* component);
    CSwDocument* ControllerOf(IComponent2* component);
    // The document's length user unit; empty without a model.
    CComPtr<IUserUnit> LengthUnit() const;
    // The model's active view; empty when there is none.
    CComPtr<IModelView> ActiveHostView() const;
    // Redraws the active view (the model's graphics without one).
    void RefreshActiveView();
    // The resynchronisation of both undo events; byInterface picks the host's feature lookup.
    HRESULT ResyncFeatures(bool byInterface);
    // Every feature of the model whose object is in this scene is linked to it.
    void RebuildFeatureLinks();
    // Every object read from a stream made ready as the command that made it leaves it: a point
    // cloud gets a new search tree, then its statistics and display colours from the stored scan
    // colours; a freeform surface, whose stream holds its cage only, its limit surface and
    // patches, so that it is drawn and edited at once, before any rebuild.
    void PrepareReadObjects();
    // Moves the objects of `from` whose identifiers this scene does not hold into it (the rest
    // stay in `from`); answers the count.
    std::size_t AdoptNewObjects(cScene& from);
    // The (localised) text in the host's message to the user; the button pressed.
    long ShowMessage(const std::wstring& text, long icon = 0, long buttons = 0);
    // Why an import made nothing, the file named: a reader's reason for refusing it, or a format
    // with one "%ls" for the file name (a file read whole that held nothing to import). The
    // refusal says nothing without a reason and answers whether it said it.
    bool SayImportRefused(const std::wstring& path, const std::string& reason);
    // A damaged file whose readable part was imported: the file and the reader's reason named.
    void SayImportedInPart(const std::wstring& path, const std::string& reason);
    void SayNothingImported(const std::wstring& path, const wchar_t* format);
    // How an import branch ended: a branch that failed early or was cancelled leaves the host's
    // selection alone; one that ran to its end has it cleared.
    struct stImportOutcome
    {
        bool result;
        bool completed;
        // The user was shown why the file was refused or read in part.
        bool told = false;
    };
    stImportOutcome ImportMeshFile(const std::wstring& path, const std::wstring& extension,
                                   const std::wstring& unitName, std::int32_t centrePreference, bool silent);
    stImportOutcome ImportE57File(const std::wstring& path, bool silent, bool fromHostOpen);
    stImportOutcome ImportPTXFile(const std::wstring& path, std::int32_t centrePreference);
    // The meshes, cross-sections and freeform surfaces of a backup file as new objects, each with
    // a new identifier and macro feature; true when at least one got its feature. A damaged file's
    // readable part is imported and the user told so; a file whose clouds hold no point is refused.
    stImportOutcome ImportBackupFile(const std::wstring& path);
    // Scene, macro feature named after the file, feature table, host extent, status and view;
    // false (the object taken out and destroyed) without a feature.
    bool FinishImportedMesh(cMeshObject* object, const std::wstring& path);
    // The scan data's extent to the host and the isometric view fitted to the model.
    void ShowImportedScans();
    // Takes the finished mesh object into the scene with its feature, or destroys it: false when it
    // has no triangles or no feature could be made.
    bool PublishMeshObject(std::unique_ptr<cMeshObject> object, bool clearSelection);
    CComPtr<IFeature> InsertMacroFeature(ISceneObject* object, const std::wstring& baseName, const wchar_t* progId,
                                         const wchar_t* iconFile, bool renameToBaseName, bool keepOnFailure);

    long m_lDocumentKind = 0;
    CComPtr<ISldWorks> m_iSldWorks;
    IZDAddinServices* m_pAddin = nullptr;
    std::map<IModelView*, stOpenView> m_OpenModelViews;
    cScene m_Scene;
    cFreeformRevisions m_FreeformRevisions;
    std::uint8_t m_bSceneLoaded = 0;
    std::uint8_t m_bStoredSceneUnreadable = 0;
    // The part's tree has features of this add-in but the part has no storage stream: once the
    // backups were read, the features they did not bring back are said.
    std::uint8_t m_bStoredSceneMissing = 0;
    // The storage stream could not be read: SayDamagedStream is still to say so, of these features.
    std::uint8_t m_bStoredSceneDamaged = 0;
    std::vector<std::wstring> m_FeaturesOfDamagedStream;
    // By object id: the backup file the object is kept in (NoteObjectBackups, SaveBackup).
    std::map<std::wstring, std::wstring> m_ObjectBackups;
    // Of the last save of this attachment whose part file was written: the backups' common start
    // and the backup file names that part names (empty start: not saved since it was opened).
    std::wstring m_SavedBackupStart;
    std::vector<std::wstring> m_SavedBackupNames;
    // By path: the files RemoveOwnBackupsOtherThan read, read again only once they change.
    std::map<std::wstring, stBackupCandidate> m_BackupCandidates;
    std::vector<stSceneObjectLocation> m_ComponentObjects;
    std::uint8_t m_bImportInProgress = 0;
    CComPtr<IModelDoc2> m_iModel;
    CComPtr<IModelDocExtension> m_iGraphicsExtent;
    CComPtr<IArrayUtility> m_iArrayUtility;
    CComPtr<IMathUtility> m_iMathUtility;
    ISceneObject* m_pHighlightedSection = nullptr;
    std::uint8_t m_bInstantCompare = 0;
    double m_dInstantCompareTolerance = 0.1;
};
