#pragma once
// The add-in object: the one COM object the host creates when it loads the module, through which
// every host call reaches the add-in. It answers the host's add-in interface (connect,
// disconnect), IZDForSW (the command and enable-state callbacks the host calls by name) and
// ISupportErrorInfo, and sinks the host's application events. It owns what lives as long as the
// connection: the command manager, the twelve page objects (the mouse listeners, in creation
// order), the document map; and from creation to release the screen-refresh thread and the
// deviation colour-bar image. The pages, views, macro features, dialogs and document controllers
// reach it only as IZDAddinServices (common/izdaddinservices.h), which describes the members
// marked override here.
//
// Everything but the refresh thread runs on the host's user-interface thread.
//
// Where its members are defined:
//   czdforsw.cpp                    creation and release, connect and disconnect, the page objects,
//                                   the accessors of the host application and of the add-in object
//   czdforswdocuments.cpp           the document map, the application events, closing open pages
//   czdforswservices.cpp            the active document, its selection and its scans, feature icons
//                                   and names, section references, the colour bar
//   czdforsweditentries.cpp         the macro features' edit entries and the active-view check
//   czdforswfanout.cpp              view and mouse events fanned out to the pages
//   czdforswrefresh.cpp             the screen refresh through the refresh thread
//   czdforswcommandmgr.cpp          the command group, tabs, toolbar, context menus, bitmap files
//   czdforswfilecommands.cpp        import, export, mesh info, delete all, the file-open handlers
//   czdforswpagecommands.cpp        the commands that open a page, and their enable states
//   czdforswscancommands.cpp        merge, duplicate, mirror, flip, mesh from graphics, colorize
//   czdforswvisibilitycommands.cpp  show, hide, deselect, colour and transparency of scans, bodies
//                                   and sketches; the quick bar
//   czdforswhelpcommands.cpp        the example files, manual, tutorials, update check, settings,
//                                   about
//   czdforswcallbacks.cpp           the stand-ins of the commands not offered yet

#include "appkernel/core/math/talignedbbox.h"
#include "platform/host/addins/iswaddin.h"
#include "platform/host/application/isldworks.h"
#include "platform/host/commands/icommandmanager.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/events/hostevents.h"
#include "platform/host/geometry/interfaces/imeshbodygraphics.h"
#include "platform/win32/messages.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/tzdcomclass.h"
#include "zdforsw/dialogs/cimportoptionsdialogs.h"
#include "zdforsw/swdocument/cswdocument.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CBitmapHandler;
class CDocView;
class ISceneObject;
class ZD_SketchObject;
class ZD_SubDSurfaceObject;
class cMeshObject;
class cVectorPointCloudObject;
struct ISketch;
class cGDIPImage;
struct stHandedScene;
class cOverlayGraphics;
class cZDWTransformation;
class cRefreshScreenThread;
class IZDPage;

class CZDForSW : public tZDComClass<CZDForSW, IZDForSW, &CLSID_ZDForSW, 101, ISwAddin, ISupportErrorInfo>,
                 public IDispEventImpl<0, CZDForSW, &DIID_DSldWorksEvents, &LIBID_SldWorks, 14, 0>,
                 public IZDAddinServices
{
public:
    using tAppSink = IDispEventImpl<0, CZDForSW, &DIID_DSldWorksEvents, &LIBID_SldWorks, 14, 0>;

    static constexpr long kCommandGroupId = 5;
    static constexpr std::size_t kPageCount = 12;
    static constexpr int kColourBarWidth = 165;
    static constexpr int kColourBarHeight = 16;

    CZDForSW();
    ~CZDForSW() override;
    HRESULT FinalConstruct();
    void FinalRelease();

    BEGIN_SINK_MAP(CZDForSW)
    SINK_ENTRY_EX(0, DIID_DSldWorksEvents, 20, &CZDForSW::OnActiveDocumentChanged)
    SINK_ENTRY_EX(0, DIID_DSldWorksEvents, 4, &CZDForSW::IgnoreAppEvent4)
    SINK_ENTRY_EX(0, DIID_DSldWorksEvents, 5, &CZDForSW::IgnoreAppEvent5)
    SINK_ENTRY_EX(0, DIID_DSldWorksEvents, 17, &CZDForSW::OnDocumentClosed)
    SINK_ENTRY_EX(0, DIID_DSldWorksEvents, 11, &CZDForSW::OnDocumentLoadedByTitle)
    SINK_ENTRY_EX(0, DIID_DSldWorksEvents, 28, &CZDForSW::OnDocumentLoadedByPath)
    SINK_ENTRY_EX(0, DIID_DSldWorksEvents, 12, &CZDForSW::OnNewDocument)
    SINK_ENTRY_EX(0, DIID_DSldWorksEvents, 22, &CZDForSW::OnFileOpened)
    SINK_ENTRY_EX(0, DIID_DSldWorksEvents, 21, &CZDForSW::OnCloseActivePages)
    SINK_ENTRY_EX(0, DIID_DSldWorksEvents, 31, &CZDForSW::OnCommandPreNotify)
    END_SINK_MAP()

    // ---- Application events; each answers its result to the host ----
    // The host's DestroyNotify (4) and IdleNotify (5), heard and left alone.
    HRESULT IgnoreAppEvent4() { return S_OK; }
    HRESULT IgnoreAppEvent5() { return S_OK; }
    // Each active page hears that the active document changed, or that a document closed (the
    // active one may have, with no other to become active).
    HRESULT OnActiveDocumentChanged();
    HRESULT OnDocumentClosed(BSTR, long) { return OnActiveDocumentChanged(); }
    // Attaches every open document of that title; E_FAIL when one is refused.
    HRESULT OnDocumentLoadedByTitle(BSTR title, BSTR path);
    // An opened assembly hooks up its component parts; an opened part that another open document
    // uses reads its scan data. Answers 0.
    HRESULT OnDocumentLoadedByPath(BSTR title, BSTR path);
    HRESULT OnNewDocument(IDispatch* document, long type, BSTR templateName);
    // Attaches every open document and reads the backups of the part opened from that path.
    HRESULT OnFileOpened(BSTR path);
    HRESULT OnCloseActivePages(BSTR path);
    stClosedPages CancelActivePages() override;
    // 1 when an active page takes the host command over (the host then does not run it), else 0.
    HRESULT OnCommandPreNotify(long command, long userCommand);

    // ---- ISwAddin ----
    HRESULT ConnectToSW(IDispatch* ThisSW, long Cookie, VARIANT_BOOL* IsConnected) override;
    HRESULT DisconnectFromSW(VARIANT_BOOL* IsDisconnected) override;

    // ---- ISupportErrorInfo: no method sets error information ----
    HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_FALSE; }

    // ---- IZDForSW ----
#define ZDFORSW_OVERRIDE_COMMAND(name, dispid) HRESULT name() override;
#define ZDFORSW_OVERRIDE_STATE(name, dispid) HRESULT name(long* status) override;
#define ZDFORSW_OVERRIDE_FILE(name, dispid) HRESULT name(BSTR status) override;
    ZDFORSW_METHODS(ZDFORSW_OVERRIDE_COMMAND, ZDFORSW_OVERRIDE_STATE, ZDFORSW_OVERRIDE_FILE)
#undef ZDFORSW_OVERRIDE_COMMAND
#undef ZDFORSW_OVERRIDE_STATE
#undef ZDFORSW_OVERRIDE_FILE

    // An example mesh of the add-in's folder into the active part (a new one when none is open),
    // quietly; "Failed to import mesh." when that fails.
    void ImportExampleFile(const wchar_t* fileName);

    // Creates the twelve page objects in their fan-out order and initialises each.
    void AddPMPs();
    // Releases them in the same order and empties the listener array.
    void RemovePMPs();
    // The command group with its items and flyouts, the part and assembly tabs (built again when
    // the "ZD4SWToolbar_2" preference is missing or the host kept no command ids), the legacy
    // toolbar and the context menus, and the bitmap handler that wrote their images.
    void AddCommandMgr();
    // Deletes the image files, removes the flyouts and the group; tabs, toolbar and context menus
    // stay the host's.
    void RemoveCommandMgr();
    CBitmapHandler* GetBitmapHandler() const override;
    long GetLegacyToolbarId() const { return m_lToolbarId; }
    // The application-event subscription at the host's major version, then every open document
    // attached: -1, or 0 when the subscription or an attachment failed.
    VARIANT_BOOL AttachEventHandlers();
    // Undoes the subscription and detaches every controller, also those of parts that another
    // document uses: the last controller's answer, -1 with none, 0 (everything kept) when the
    // subscription could not be undone.
    VARIANT_BOOL DetachEventHandlers();

    // ---- Document controllers, one per host document, keyed by the document's COM identity ----
    // (The controllers themselves to the add-in's own code; the interface to what it hands them to.)
    CSwDocument* FindDocument(IModelDoc2* model) const override;
    CSwDocument* FindDocumentOfModel(IDispatch* model) const;
    VARIANT_BOOL AttachDocument(IModelDoc2* model) override;
    VARIANT_BOOL DetachDocument(IModelDoc2* model) override;
    CComPtr<IZDDocumentView> CreateDocumentView(IModelView* hostView, IZDDocument* document) override;
    IZDImportOptions& GetImportOptions() override { return m_ImportOptions; }
    // Attaches every open document without a controller and lets the others attach new views;
    // E_FAIL, stopping there, when one is refused.
    HRESULT AttachAllDocuments();
    // The documents open before the connection missed the host's storage event: each part reads
    // its storage stream and backups now, as at its opening, and each assembly hands its extent.
    void ReadScenesOfOpenDocuments();
    bool IsModelUsedByOtherDocument(IModelDoc2* model) const override;
    static bool IsModelShownInDrawing(IModelDoc2* model, IDrawingDoc* drawing);
    static bool IsModelInComponentTree(IComponent2* component, IModelDoc2* model);
    std::size_t GetDocumentCount() const { return m_Documents.size(); }
    void ResetPagesOfDocument(IModelDoc2* model) override;

    // ---- Command states and services shared by the command and enable callbacks ----
    CComPtr<IModelDoc2> GetActiveModel() const override;
    CSwDocument* GetActiveDocument() const override;
    // True when the host's active document is a part.
    bool IsActiveDocumentPart() const;
    bool GetCommandState(bool ignoreSketch) const override;
    void GetActiveSketch(CComPtr<ISketch>& sketch) const;
    // The scan a command works on: the one selected feature's mesh or point cloud (null when it is
    // hidden and allowHidden is clear), else the one shown scan of the document, else null.
    ISceneObject* GetTargetScan(bool allowHidden) const;
    // As GetTargetScan for meshes, but a hidden selected mesh falls back to the document's meshes:
    // the only mesh when it is shown, else the only shown mesh. name gets the selected feature's name.
    bool GetTargetMesh(cMeshObject*& mesh, std::wstring& name, bool allowHidden) const;
    void CountScanObjects(std::uint32_t& shown, std::uint32_t& hidden, std::uint32_t& shownWithSelection,
                          std::uint32_t& shownWithHidden) const;
    void CountSketchObjects(std::uint32_t& shown, std::uint32_t& hidden) const;
    // The selected features' objects of one class, with their features, in selection order.
    bool GetSelectedMeshObjects(std::vector<cMeshObject*>& objects, std::vector<CComPtr<IFeature>>& features) const;
    bool GetSelectedPointCloudObjects(std::vector<cVectorPointCloudObject*>& objects,
                                      std::vector<CComPtr<IFeature>>& features) const;
    bool GetSelectedSketchObjects(std::vector<ZD_SketchObject*>& objects,
                                  std::vector<CComPtr<IFeature>>& features) const;
    bool GetSelectedFreeformObjects(std::vector<ZD_SubDSurfaceObject*>& objects,
                                    std::vector<CComPtr<IFeature>>& features) const;
    // The mesh body behind the one selected item of the active document: a feature whose specific
    // feature answers IMeshBodyFeature; empty otherwise.
    CComPtr<IMeshBodyFeature> GetSelectedMeshBodyFeature() const;
    bool GetVisibleMeshObjects(std::vector<cMeshObject*>& objects,
                               std::vector<CComPtr<IFeature>>& features) const override;
    bool GetVisiblePointCloudObjects(std::vector<cVectorPointCloudObject*>& objects,
                                     std::vector<CComPtr<IFeature>>& features) const override;
    bool SetMeshFeatureIcons(cMeshObject* mesh, IFeature* feature, bool shown) const override;
    bool SetPointCloudFeatureIcons(cVectorPointCloudObject* cloud, IFeature* feature, bool shown) const override;
    // Sets the three icons (normal, suppressed, highlighted) of a macro feature of the active
    // document to one file of the add-in's folder; nothing for another feature or none.
    void SetFeatureIconFile(IFeature* feature, const wchar_t* file) const;
    // The number of items selected in the active document, and the item itself when it is the
    // only one (else empty).
    long GetSelection(CComPtr<IDispatch>& sole) const;
    // After the meshes' colours changed: every document holding one of them is marked modified
    // (the colours are stored with the scene) and its model redrawn by the host.
    void SetMeshColorForAssembly(const std::vector<cMeshObject*>& meshes);
    bool EditMeshFeature(IFeature* feature) const override;
    // The view check of the commands that work in the active view: true with an active document
    // and view without perspective; a perspective view says that it cannot be used.
    bool CheckActiveView() const;
    bool EditMacroFeatureObject(IFeature* feature) const override;
    void MakeUniqueFeatureName(std::wstring& name) const override;
    bool GetSectionReference(double origin[3], double normal[3], double inPlane[3],
                             std::uint8_t& isLine) const override;
    // Clean up in an assembly: selects and deletes the add-in's macro features of every component
    // part that has a controller, depth first.
    void CleanUpComponentTree(IComponent2* component);

    void FillDeviationColourBar() override;

    ICommandManager* GetCommandManager() const { return m_iCmdMgr; }
    long GetCookie() const { return m_lCookie; }
    long GetHostMajorVersion() const override { return m_lHostMajorVersion < 14 ? 0 : m_lHostMajorVersion; }
    // The leading integer of the host's revision, as read.
    long GetHostRevisionMajor() const { return m_lHostMajorVersion; }
    double GetDisplayScale() const override { return m_dDisplayScale; }
    std::uint32_t GetUIThreadId() const { return m_UIThreadId; }
    const std::vector<IZDPage*>& GetMouseListeners() const { return m_MouseListeners; }
    std::vector<IZDPage*>& GetMouseListeners() { return m_MouseListeners; }
    // The page object in fan-out position i (null when absent).
    IZDPage* GetPage(std::size_t i) const;
    // The page object of that class; null when it was not created.
    template <typename Page>
    Page* FindPage() const
    {
        for (std::size_t i = 0; i < kPageCount; ++i)
            if (auto* page = dynamic_cast<Page*>(GetPage(i)))
                return page;
        return nullptr;
    }
    cRefreshScreenThread* GetRefreshThread() const override { return m_pRefreshThread.get(); }
    cGDIPImage* GetColourBar() const override { return m_pColourBar.get(); }
    bool IsMouseEventHandled() const override { return m_bMouseEventHandled != 0; }
    void SetMouseEventHandled(bool handled) override { m_bMouseEventHandled = handled ? 1 : 0; }

    // ---- The fan-out of view and mouse events to the pages, in listener order ----
    void FanOutMouseEvent1(long x, long y, long flags) override;
    void FanOutMouseEvent2(long x, long y, long flags) override;
    void FanOutMouseEvent3(long x, long y, long flags) override;
    void FanOutMouseEvent4(long x, long y, long flags) override;
    void FanOutMouseEvent5(long x, long y, long flags) override;
    void FanOutMouseEvent6(long x, long y, long flags) override;
    void FanOutMouseEvent7(long x, long y, long flags) override;
    void FanOutMouseEvent8(long x, long y, long flags) override;
    void FanOutMouseEvent9(long x, long y, long flags) override;
    void FanOutMouseEvent10(long x, long y, long flags) override;
    void FanOutMouseEvent11(long message, WPARAM wParam, LPARAM lParam) override;
    void FanOutMouseEvent12(long x, long y, double px, double py, double pz) override;
    bool IsMouseButtonHeld() const { return m_bMouseButtonHeld != 0; }
    bool AnyPageNeedsViewUpdate() override;
    void NotifyPagesOnViewUpdate(CDocView* view) override;
    void CollectPagesDrawExtent(tAlignedBBox<float>& box) override;
    void SetPagesViewTransformation(const cZDWTransformation& transformation) override;
    void DrawActivePages(int phase, const cZDWTransformation& transformation) override;
    bool AnyPageWantsScreenOverlay() override;
    void DrawPagesScreenOverlay(cOverlayGraphics& graphics) override;
    cMeshObject* GetActivePageMesh() override;

    // ---- Screen refresh through the refresh thread and the message hook ----
    void OnMouseWheelPre(LPARAM, WPARAM) {}
    void OnMouseWheelPost(LPARAM, WPARAM) { RequestActiveViewRefresh(); }
    // Marks the active view for its next refinement pass and has the refresh thread post the
    // refresh message; nothing without an active document, controller or view object.
    void RequestActiveViewRefresh();
    // On the refresh message: 1 when the host was asked to redraw the active view, else 0.
    long RefreshActiveView();

private:
    // The file of a bitmap resource written by the bitmap handler; empty when it was not written.
    CComBSTR WriteBitmapFile(std::uint32_t resID, double scale);
    void AddContextMenus(ISldWorks* app);

    CComPtr<ICommandManager> m_iCmdMgr;
    CComPtr<IBitmapHandler> m_iBitmapHandler;
    long m_lToolbarId = 0;
    long m_lCookie = 0;
    long m_lHostMajorVersion = 0;
    // The twelve pages as COM objects (one reference each) with their page parts.
    std::array<IUnknown*, kPageCount> m_Pages{};
    std::vector<IZDPage*> m_MouseListeners;
    std::uint8_t m_bMouseEventHandled = 0;
    std::uint8_t m_bMouseButtonHeld = 0;
    double m_dDisplayScale = 1.0;
    std::unique_ptr<cRefreshScreenThread> m_pRefreshThread;
    std::unique_ptr<cGDIPImage> m_pColourBar;
    std::atomic<std::uint32_t> m_UIThreadId{0};
    struct stDocumentEntry
    {
        CComPtr<IModelDoc2> model;
        CComPtr<CSwDocument> controller;
    };
    std::map<IUnknown*, stDocumentEntry> m_Documents;
    // The scenes of the controllers the last disconnection ended, for the controllers that take
    // their documents over at the next connection (the model kept so that its key stays its own).
    struct stHandedDocument
    {
        CComPtr<IModelDoc2> model;
        std::shared_ptr<stHandedScene> scene;
    };
    std::map<IUnknown*, stHandedDocument> m_HandedOver;
    cImportOptionsDialogs m_ImportOptions;
};

// The add-in object that the host knows by the ProgID "ZDForSW.SwAddin", queried for IZDForSW;
// empty when the host does not know it.
CComPtr<IZDForSW> GetZDForSWAddin(CComPtr<ISldWorks> sldWorks);
