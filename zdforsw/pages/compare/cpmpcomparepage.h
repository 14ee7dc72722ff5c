#pragma once
// The Compare page object (its handler object is in pages/handlers/cpmphandlers.h): the scans of the
// active document coloured by their signed distance to the CAD bodies of the part, or of the
// assembly's part components, with the share of points within the zero-range tolerance, the
// range of the colour scale and an editor of its colours.
//
// The Compare command fills the compared-scan list (AddComparedScan) and opens the page. On
// activation the page reads the tolerance ("GlobalCompareTolerance"), builds one unwelded
// reference mesh of every compared body's tessellation in document coordinates with its
// triangle tree, colours every compared point, hides the bodies and draws the scans itself;
// without a body it says there is nothing to compare against and shows no share.
// "Update" and a confirmed tolerance recolour against the same tree, from the deviations found
// before where they answer the new tolerance. Closing shows the bodies and
// scans again, gives every scan its own colours back (what the map painted over is kept aside at
// the first run), turns vertex-colour drawing off unless the document's instant compare is on, and
// hands the tolerance to the document. The share and the map are always those of the document
// that was active when the page opened: once another document becomes the active one, or that
// document closes, the page closes as its Cancel does.
//
// Lengths are those of the host's geometry (metres); only the range label converts to the
// document's unit. Everything runs on the UI thread; the colouring's jobs are waited for.

#include <memory>
#include <string>
#include <vector>

#include "pagegeometry/deviation/comparedeviation.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/geometry/interfaces/ibody2.h"
#include "zdforsw/common/tzdcomclass.h"
#include "zdforsw/pages/deviationdisplay.h"
#include "zdforsw/pages/izdpage.h"

class cMesh;
class IZDDocument;
struct IArrayUtility;

class CPMPComparePage : public tZDComClass<CPMPComparePage, IPMPComparePage, &CLSID_PMPComparePage, 140>, public IZDPage
{
public:
    // Control ids; both read-only labels carry kLabelId.
    static constexpr long kGroupId = 0;
    static constexpr long kToleranceLabelId = 17;
    static constexpr long kToleranceBoxId = 18;
    static constexpr long kUpdateButtonId = 19;
    static constexpr long kBarId = 20;
    static constexpr long kLabelId = 21;
    static constexpr long kColoursButtonId = 24;
    static constexpr double kDefaultTolerance = 5e-05;
    // A negative tolerance typed in becomes this.
    static constexpr double kSmallestTolerance = 1e-07;

    CPMPComparePage();
    ~CPMPComparePage() override;

    // ---- Lifecycle ----
    // Initialisation, then the host page with its controls.
    void Show(IZDAddinServices* addin) override;
    bool Create();
    void AddControls();
    void ReleasePage() override;

    // The scans compared, each with its placement in the document.
    std::vector<stSceneObjectLocation>& GetCompareList() { return m_CompareList; }
    // Adds a scan to the list and has it drawn in its vertex colours: a mesh through its draw
    // options, a point cloud through its colour mode (the mode it had comes back at closing).
    void AddComparedScan(const stSceneObjectLocation& entry);
    // Every listed scan drawn by the scene again, in its own colours and colour mode, with vertex
    // colours off unless the document's instant compare is on (no controller counts as off); the
    // list is emptied.
    void RestoreScans(IZDDocument* controller);

    // ---- The deviation map ----
    // The bodies of the active document (a part's own, or the part components' of an assembly,
    // limited to the part edited in context) into a new reference mesh.
    void BuildReferenceMesh();
    // Colours the compared scans with the tolerance, unless a map is already applied.
    void RunCompare(double tolerance);
    // Hides (false) or shows (true) every compared body; a body the host refuses is passed over.
    void ShowBodies(bool show);
    // The triangles of the part's bodies at the placement into mesh, the bodies onto the list.
    static void AddPartBodies(IPartDoc* part, const tMatrix34d& placement, cMesh& mesh,
                              std::vector<CComPtr<IBody2>>& bodies);
    // The bodies of the component's part, then of its children's, each at its own placement;
    // with an edit target only the components of that part contribute.
    static void AddComponentBodies(IComponent2* component, cMesh& mesh, std::vector<CComPtr<IBody2>>& bodies,
                                   IArrayUtility* arrays, IPartDoc* editTarget);

    // ---- Host callbacks ----
    HRESULT AfterActivation() override;
    HRESULT OnClose(long reason) override;
    HRESULT AfterClose() override;
    HRESULT OnHelp(VARIANT_BOOL* handled) override;
    HRESULT OnPreview(VARIANT_BOOL*) override { return S_OK; }
    HRESULT OnCheckboxCheck(long, VARIANT_BOOL) override { return S_OK; }
    HRESULT OnComboboxSelectionChanged(long, long) override { return S_OK; }
    HRESULT OnButtonPress(long id) override;
    HRESULT OnTextboxChanged(long id, BSTR text) override;
    HRESULT OnNumberboxChanged(long id, double value) override;
    HRESULT OnSelectionboxListChanged(long id, long count) override;

    // ---- Page framework ----
    bool IsActive() override { return m_bActive; }
    // The page keeps no view of its own.
    void SetViewTransformation(const cZDWTransformation&) override {}
    // Pass 0: the compared scans in their vertex colours at their placements.
    void Draw(int pass, const cZDWTransformation& view) override;
    void ClosePage() override;
    // Closes the page once its document is no longer the active one or has closed.
    void ActiveDocumentChanged() override;
    // A document clears its scene: the scans are given back while they still exist, so that the
    // page never reaches them afterwards.
    void ResetDocument() override;

    // ---- State, for the Compare command and for tests ----
    double GetTolerance() const { return m_dTolerance; }
    bool IsComputed() const { return m_bComputed; }
    const cMesh* GetReferenceMesh() const;
    const std::vector<CComPtr<IBody2>>& GetComparedBodies() const { return m_ComparedBodies; }

private:
    struct stCloudMode
    {
        cVectorPointCloudObject* cloud;
        std::int32_t mode;
    };

    CComPtr<IModelDoc2> GetActiveModel() const;
    IZDDocument* GetController(IModelDoc2* model) const;
    void EnableAnalysisControls(bool enable);
    void EditColours();
    // A scan is reset to its object colour (a run without bodies).
    static void ResetToObjectColour(ISceneObject* object);
    // A mesh's own colours are kept aside before the first map paints over them.
    static void KeepOwnColours(ISceneObject* object);
    void Redraw(IModelDoc2* model, bool preferView) const;

    std::vector<stCompareChunk> m_Chunks;
    // The deviations the runs on this reference found, for the next tolerance.
    cCompareDeviations m_Deviations;
    bool m_bActive = false;
    bool m_bComputed = false;
    double m_dTolerance = kDefaultTolerance;
    CComPtr<IPropertyManagerPageGroup> m_iGroup;
    // The tolerance, Update, the result, the bar with its range and Edit colours.
    cDeviationDisplay m_Display;
    std::unique_ptr<cMeshObject> m_pReferenceMesh;
    std::vector<CComPtr<IBody2>> m_ComparedBodies;
    // The document measured: the active one at activation.
    CComPtr<IModelDoc2> m_iModel;
    std::vector<stSceneObjectLocation> m_CompareList;
    // The colour modes the compared clouds had before the page set theirs.
    std::vector<stCloudMode> m_CloudModes;
};
