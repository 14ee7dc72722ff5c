#pragma once
// The Edit Scan Data page object (its handler object is in pages/handlers/cpmphandlers.h): one mesh or
// point cloud of the active part edited in place. On a mesh the user selects triangles with the
// page base's tools, deletes them (one deletion can be undone), or cuts or copies them into a new
// "Mesh" feature, and keeps named statuses of what is hidden and selected (scene objects beside
// the mesh) to bring them back; on a point cloud the page sets the cloud's point size, brightness
// and adaptive drawing, refines its tree and makes a lighter cloud from one tree level; on both
// the scene's clipping box, dragged by its six face handles, isolates, deletes or copies out what
// lies inside.
//
// The object, its host page and its controls live from the add-in's connection to its
// disconnection; the Edit Scan command gives the page base its scan object and opens it. There is
// no transaction: every change is in the scene as soon as it is made. While the clipping box is
// active the left button drives only the box, and the pick image carries only its handle ids.
//
// Removing or replacing triangles invalidates triangle records: every such change forgets the
// wand seed and the picked id, drops what the mesh object derived from the old triangles, and
// marks the mesh's stored statuses stale (a stale status is refused, with a word to the user).
//
// Where its code is (this folder):
//   cpmpmeshselectionpage.cpp  its controls, its life, its groups, a cloud's point information
//   meshselectionbuttons.cpp   the buttons: delete, cut, copy, undo, the clipping box's commands
//   meshselectionstatuses.cpp  the stored statuses
//   meshselectioncloud.cpp     a point cloud: adaptive drawing, a new cloud from one tree level
//   meshselectionmouse.cpp     the view: pick image, mouse, drawing
#include <memory>
#include <string>
#include <vector>

#include "platform/host/documents/imodeldoc.h"
#include "zdforsw/common/tzdcomclass.h"
#include "zdforsw/pages/izdpage.h"

class cMesh;
class cMeshStatusObject;
class cVectorPointCloud;
class cVectorPointCloudObject;
class IZDDocument;

class CPMPMeshSelectionPage
    : public tZDComClass<CPMPMeshSelectionPage, IPMPMeshSelectionPage, &CLSID_PMPMeshSelectionPage, 144>,
      public IZDPage
{
public:
    // Groups and controls.
    static constexpr long kGroupSelection = 1;
    static constexpr long kGroupClippingBox = 17;
    static constexpr long kGroupPointCloud = 24;
    static constexpr long kLabelId = 16;
    static constexpr long kButtonDeleteSelected = 9;
    static constexpr long kComboStatus = 11;
    static constexpr long kButtonSaveStatus = 12;
    static constexpr long kButtonUpdateStatus = 13;
    static constexpr long kButtonDeleteStatus = 14;
    static constexpr long kButtonCutCreate = 15;
    static constexpr long kButtonCopyCreate = 32;
    static constexpr long kLabelBoxHint = 23;
    static constexpr long kButtonIsolate = 19;
    static constexpr long kButtonDeleteNonVisible = 20;
    static constexpr long kButtonCreateNew = 21;
    static constexpr long kButtonReset = 22;
    static constexpr long kSliderPointSize = 25;
    static constexpr long kSliderBrightness = 26;
    static constexpr long kCheckAdaptiveDraw = 27;
    static constexpr long kLabelPointsInfo = 28;
    static constexpr long kSliderTreeLevel = 29;
    static constexpr long kButtonIncreaseResolution = 30;
    static constexpr long kButtonCreateFromResolution = 31;
    // The clipping box's handles are pick ids 1001 to 1006.
    static constexpr std::uint32_t kBoxPickIdBase = 1000;
    // The longest wait for the cloud's tree before the point information is shown without it.
    static constexpr unsigned kTreeWaitMilliseconds = 5000;

    CPMPMeshSelectionPage();
    ~CPMPMeshSelectionPage() override;

    // ---- Lifecycle ----
    // Initialisation, then the host page with its controls.
    void Show(IZDAddinServices* addin) override;
    bool Create();
    void AddControls();
    void ReleasePage() override;
    // A new scan object: the undo copy and the picks of the previous one go.
    void SetTargetObject(ISceneObject* object, IFeature* feature, const std::wstring& name) override;
    void ResetDocument() override;

    // ---- Host callbacks ----
    HRESULT AfterActivation() override;
    // 0 closes, 1 keeps the page: Escape (5) and the unspecified reason (0) are refused; OK with a
    // lasso in progress only drops the lasso; OK with the box active on a point cloud hides the
    // points outside it for good.
    HRESULT OnClose(long reason) override;
    HRESULT AfterClose() override;
    HRESULT OnHelp(VARIANT_BOOL* handled) override;
    HRESULT OnPreview(VARIANT_BOOL*) override { return S_OK; }
    HRESULT OnGroupExpand(long id, VARIANT_BOOL expanded) override;
    HRESULT OnButtonPress(long id) override;
    HRESULT OnCheckboxCheck(long id, VARIANT_BOOL checked) override;
    HRESULT OnTextboxChanged(long id, BSTR text) override;
    HRESULT OnNumberboxChanged(long id, double value) override;
    // Sliders 25 (point size, while moving and on release), 26 (brightness, on release) and 29
    // (the tree level shown, while moving); the selection tools' slider first.
    HRESULT OnSliderPositionChanged(long id, double value) override;
    HRESULT OnSliderTrackingCompleted(long id, double value) override;
    // 11: the chosen status restored ("Full mesh" shows and deselects everything).
    HRESULT OnComboboxSelectionChanged(long id, long item) override;
    HRESULT OnPopupMenuItem(long id) override;
    HRESULT OnPopupMenuItemUpdate(long id, long* state) override;

    // ---- Page framework ----
    bool IsActive() override { return m_bActive; }
    // Deletions, hiding, cuts and copies act on the scan at once; only the clipping box of a point
    // cloud waits for OK.
    bool KeepsEditsWithoutOK() const override { return true; }
    bool MadeKeptEdits() const override { return m_bScanChanged; }
    bool NeedsViewUpdate() override { return true; }
    // While open, the mesh's box is part of what the views must enclose.
    void AddDrawExtent(tAlignedBBox<float>& box) override;
    void OnMouseEvent1(long x, long y, long flags) override;  // left double click
    void OnMouseEvent2(long x, long y, long flags) override;  // left down
    void OnMouseEvent3(long x, long y, long flags) override;  // left up
    void OnMouseEvent10(long x, long y, long flags) override; // move
    // The page keeps no copy of the view transformation.
    void SetViewTransformation(const cZDWTransformation&) override {}
    // Pass 2: the clipping box while it is active.
    void Draw(int pass, const cZDWTransformation& view) override;
    bool WantsScreenOverlay() override;
    void DrawScreenOverlay(cOverlayGraphics& graphics) override;
    void ClosePage() override;
    // One deletion back: true when something was undone, false when there was nothing to undo.
    bool Undo() override;
    bool Redo() override { return true; }
    // The visible selected triangles of the mesh go (hidden ones never do); true when any went.
    bool DeleteSelected() override;

    // ---- Own operations ----
    // Draws the pick image when stale and reads the id under the view pixel into the picked id
    // (0 when the pick fails); true when it changed.
    bool PickIdUnderCursor(long x, long y);
    void RefreshPickImage();
    void SyncPointCloudControls();
    void FillPointsInformation();
    // Drops the undo copy; unless discardOnly, a copy of the page's mesh takes its place, with the
    // stored statuses that are current for it.
    void TakeUndoCopy(bool discardOnly);

    // ---- State, for tests ----
    std::uint32_t GetPickedId() const { return m_nPickedId; }
    const cMesh* GetUndoMesh() const { return m_pUndoMesh.get(); }
    const std::vector<std::wstring>& GetResolutionTexts() const { return m_ResolutionTexts; }
    const std::vector<cMeshStatusObject*>& GetStoredStatuses() const { return m_StoredStatuses; }
    // Element index of the status list (combo box entry index + 1), null past its end.
    cMeshStatusObject* GetStoredStatus(std::size_t index) const;

private:
    CComPtr<IModelDoc2> GetActiveModel() const;
    IZDDocument* GetController() const;
    // The two redraw requests of the host document: the model and its views.
    void RedrawDocument() const;
    void RedrawViews() const;
    // The document's scan box handed to the host, united with the mesh's box when asked.
    void UpdateHostBox(IZDDocument& controller, bool withMesh) const;
    // After triangles were removed or the mesh replaced: the picks into the old records go and the
    // object's derived data is rebuilt.
    void OnMeshTrianglesChanged();
    void ExpandGroup(IPropertyManagerPageGroup* group, bool expanded) const;
    void ShowGroup(IPropertyManagerPageGroup* group, bool shown) const;
    // The box around the page's object, active; an empty object leaves it inactive.
    void FitClippingBox(IZDDocument& controller);
    void ListStoredStatuses(IZDDocument* controller);

    // Mouse while the clipping box is active.
    void BoxMouseMove(IZDDocument& controller, long x, long y);

    // Buttons.
    // The selection tools' buttons that change which triangles show (the others change only the
    // selection).
    static bool ShowsOrHidesTriangles(long button);
    void CutOrCopy(IZDDocument& controller, bool cut);
    // The new mesh (visible selected triangles of the page's mesh) with its "Mesh" feature.
    CComPtr<IFeature> PublishSelection(IZDDocument& controller, cMeshObject*& created);
    void Isolate(IZDDocument& controller);
    void DeleteNonVisible(IZDDocument& controller);
    void CreateNew(IZDDocument& controller);
    long SliderPosition(IPropertyManagerPageSlider* slider) const;
    void ApplyPointSize();
    void ApplyBrightness();
    void ShowTreeLevel();
    // Check box 27: adaptive drawing on, or full drawing when the cloud's buffer can be made
    // (otherwise the user is told and the box ticked again).
    void ApplyAdaptiveDraw(bool adaptive);
    // Button 31: a new cloud of the tree level slider 29 shows, in place of the page's cloud.
    void CreateFromResolution(IZDDocument& controller);
    // An empty cloud object with the source's placement and normal flag.
    static std::unique_ptr<cVectorPointCloudObject> NewCloudFrom(const cVectorPointCloud& source);
    // A new cloud of the page's (points filled) takes the source's display settings, its tree
    // and "Point Cloud" feature; the source is hidden and the page closes on the new cloud.
    void PublishCloud(IZDDocument& controller, std::unique_ptr<cVectorPointCloudObject> object);
    // One more tree level, then the point information again.
    void IncreaseTreeResolution();
    // Hides the cloud's points outside the box (keepInside) or flags them removed.
    void ClipPointCloud(bool removeOutside);
    void ClearHostSelection() const;

    // Stored statuses (mesh only).
    void SaveStatus();
    void UpdateStatus();
    void DeleteStatus();
    void RestoreStatus();
    // The status of the combo box's current entry (1 and above), with that entry; null otherwise.
    cMeshStatusObject* CurrentStatus(short& entry) const;

    std::vector<std::wstring> m_ResolutionTexts;
    std::uint32_t m_nPickedId = 0;
    bool m_bBoxDragged = false;
    bool m_bActive = false;
    // Since the page opened: something that stays with the scan (not the selection) was changed.
    bool m_bScanChanged = false;
    // Deletions of triangles since the activation that no undo took back: the host keeps no step
    // for them, so OK asks before it keeps them.
    int m_nDeletionsKept = 0;
    std::unique_ptr<cMesh> m_pUndoMesh;
    // The feature whose triangles the undo copy still holds: made by the Cut that took the copy.
    CComPtr<IFeature> m_iCutFeature;
    std::vector<cMeshStatusObject*> m_StoredStatuses;
    // The stored statuses that were current when the undo copy was taken and not captured since:
    // the undo gives back the triangles at the positions they name.
    std::vector<GUID> m_StatusesCurrentInUndoCopy;
    POINT m_ptLastDrag{0, 0};

    CComPtr<IPropertyManagerPageGroup> m_pGroupSelection;
    CComPtr<IPropertyManagerPageGroup> m_pGroupClippingBox;
    CComPtr<IPropertyManagerPageGroup> m_pGroupPointCloud;
    CComPtr<IPropertyManagerPageButton> m_pButtonReset;
    CComPtr<IPropertyManagerPageButton> m_pButtonIsolate;
    CComPtr<IPropertyManagerPageButton> m_pButtonDeleteNonVisible;
    CComPtr<IPropertyManagerPageButton> m_pButtonCreateNew;
    CComPtr<IPropertyManagerPageSlider> m_pSliderPointSize;
    CComPtr<IPropertyManagerPageSlider> m_pSliderBrightness;
    CComPtr<IPropertyManagerPageCheckbox> m_pCheckAdaptiveDraw;
    CComPtr<IPropertyManagerPageLabel> m_pLabelPointsInfo;
    CComPtr<IPropertyManagerPageSlider> m_pSliderTreeLevel;
    CComPtr<IPropertyManagerPageButton> m_pButtonIncreaseResolution;
    CComPtr<IPropertyManagerPageButton> m_pButtonCreateFromResolution;
    CComPtr<IPropertyManagerPageCombobox> m_pComboStatus;
    CComPtr<IPropertyManagerPageButton> m_pButtonSaveStatus;
    CComPtr<IPropertyManagerPageButton> m_pButtonUpdateStatus;
    CComPtr<IPropertyManagerPageButton> m_pButtonDeleteStatus;
    CComPtr<IPropertyManagerPageButton> m_pButtonCutCreate;
    CComPtr<IPropertyManagerPageButton> m_pButtonCopyCreate;
};
