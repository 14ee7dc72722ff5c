#pragma once
// The Cross Section page object (its handler object is in pages/handlers/cpmphandlers.h): a slicing
// plane placed relative to the reference the "Cross-Section" command hands over (a plane moved by
// an offset, or an axis the plane turns about), the shown meshes and point clouds cut by it, by a
// stack of planes or by planes at a spacing, previewed live; OK turns the sections into section
// sketch objects with their "Cross-Section" features and, where needed, host reference planes.
//
// The computation is pagegeometry/section/crosssectioncomputation.h; this object reads its
// controls, keeps the results and drives the host. The sections are never recomputed while a
// slicing-plane handle is dragged, only when it is released. Everything runs on the host's UI
// thread. Implementation in pages/crosssection/.

#include <cstdint>
#include <vector>

#include "pagegeometry/section/crosssectioncomputation.h"
#include "platform/host/documents/imodeldoc.h"
#include "primitives/shapes/stcinteractivesectionplane.h"
#include "zdforsw/common/tzdcomclass.h"
#include "zdforsw/pages/izdpage.h"

class IZDDocument;

class CPMPCreate2DSketchPage
    : public tZDComClass<CPMPCreate2DSketchPage, IPMPCreate2DSketchPage, &CLSID_PMPCreate2DSketchPage, 150>,
      public IZDPage
{
public:
    // Control ids.
    static constexpr long kIdOffsetLabel = 3, kIdOffset = 8, kIdRotation = 29, kIdFlip = 17, kIdCaptureLabel = 36,
                          kIdCapture = 137, kIdThroughSelection = 26, kIdStack = 25, kIdCountLabel = 16, kIdCount = 23,
                          kIdProjectBoundaries = 27, kIdOutline = 28, kIdOnSlicingPlane = 30, kIdSpacingLabel = 32,
                          kIdSpacing = 34, kIdDirectionLabel = 33, kIdDirection = 35;
    static constexpr long kGroupGeneral = 0, kGroupSingle = 1, kGroupMultiple = 2;
    static constexpr long kPageOptions = 259;
    // The width of the band about the slicing plane whose cloud points a section captures, in
    // metres: 0.1 mm, points near the plane as the box's tip says. A stored value is kept.
    static constexpr double kDefaultCloudCapture = 0.0001;
    // Pick colours of the slicing plane and the lower and upper stack limits (0x00BBGGRR).
    static constexpr std::uint32_t kPickPlane = 0xFFFFFF, kPickLower = 0xFEFFFF, kPickUpper = 0xFDFFFF;
    // Handles under drag.
    static constexpr std::int32_t kHandlePlane = 0, kHandleLower = 1, kHandleUpper = 2;

    CPMPCreate2DSketchPage() = default;
    ~CPMPCreate2DSketchPage() override;

    // ---- Life cycle ----
    void Show(IZDAddinServices* addin) override;
    void Create();
    void AddControls();
    void Destroy();
    void ReleasePage() override;

    // The reference the sections are placed from: a point on it, its normal (an axis's direction)
    // and an in-plane direction (x FLT_MAX for an axis); isLine is 1 when a sketch line gave it.
    void SetSectionReference(const double origin[3], const double normal[3], const double direction[3],
                             std::uint8_t isLine);
    const double* GetSectionOrigin() const { return &m_Reference.origin.x; }
    const double* GetSectionNormal() const { return &m_Reference.normal.x; }
    const double* GetSectionDirection() const { return &m_Reference.direction.x; }
    std::uint8_t IsLineReference() const { return m_Reference.sketchLine ? 1 : 0; }

    // ---- Host callbacks ----
    HRESULT AfterActivation() override;
    // Reason 1 (OK) creates the sections in the host.
    HRESULT OnClose(long reason) override;
    HRESULT AfterClose() override;
    HRESULT OnHelp(VARIANT_BOOL* handled) override;
    HRESULT OnPreview(VARIANT_BOOL*) override { return S_OK; }
    HRESULT OnButtonPress(long) override { return S_OK; }
    HRESULT OnSelectionboxListChanged(long, long) override { return S_OK; }
    HRESULT OnCheckboxCheck(long id, VARIANT_BOOL checked) override;
    // Acts on boxes 8, 23, 29, 34 and 137, and answers E_NOTIMPL in every case.
    HRESULT OnNumberboxChanged(long id, double value) override;
    HRESULT OnComboboxSelectionChanged(long id, long item) override;
    HRESULT OnGroupExpand(long id, VARIANT_BOOL expanded) override;

    // ---- Page base ----
    bool IsActive() override { return m_bActive != 0; }
    bool NeedsViewUpdate() override { return true; }
    void AddDrawExtent(tAlignedBBox<float>& box) override;
    void OnMouseEvent2(long x, long y, long flags) override { OnLButtonDown(x, y, flags); }
    void OnMouseEvent3(long x, long y, long flags) override { OnLButtonUp(x, y, flags); }
    void OnMouseEvent10(long x, long y, long flags) override { OnMouseMove(x, y, flags); }
    void SetViewTransformation(const cZDWTransformation&) override {}
    void Draw(int pass, const cZDWTransformation& view) override;
    void ClosePage() override;

    // ---- The sections ----
    // Recomputes every section from the controls (nothing while a handle is dragged); with
    // refresh the active document redraws.
    void ComputeSections(bool refresh);
    void UpdateControlStates();
    // The stack's lowest and highest points along the normal, relative to the slicing plane; valid
    // only for a plane reference with "Stack" checked and something to cut.
    void ComputeStackExtents();

    // ---- The slicing plane in the view ----
    void OnLButtonDown(long x, long y, long flags);
    void OnLButtonUp(long x, long y, long flags);
    void OnMouseMove(long x, long y, long flags);
    // Draws the pick image into the active view when it is stale.
    void RenderPickImage();
    // Reads the pick colour under the pixel: true when it changed. No image, a failed lock or a
    // pixel outside the image is no pick and keeps the colour.
    bool PickHandleUnderCursor(long x, long y);
    // Puts the arrow on the grid point of the plane nearest to the view's centre.
    void PlaceDynamicArrow();

    // ---- State, for the view code and tests ----
    const stSectionResults& GetResults() const { return m_Results; }
    const ST_CInteractiveSectionPlane& GetSlicingPlane() const { return m_SlicingPlane; }
    bool IsSingleSection() const { return m_bSingleSection != 0; }
    bool IsDragging() const { return m_bDragging != 0; }
    std::uint32_t GetPickColour() const { return m_PickColour; }
    std::int32_t GetPickedHandle() const { return m_iPickedHandle; }
    bool AreExtentsValid() const { return m_bExtentValid != 0; }
    double GetExtentMin() const { return m_Settings.extentMin; }
    double GetExtentMax() const { return m_Settings.extentMax; }
    // How many computations ran (not those skipped during a drag).
    std::uint64_t GetComputeCount() const { return m_ComputeCount; }

private:
    void ReadSettings();
    double ReadNumber(IPropertyManagerPageNumberbox* box, double fallback) const;
    bool IsChecked(IPropertyManagerPageCheckbox* box) const;
    void PlaceSlicingPlaneAtScan();
    // The shown scan of the active document.
    stSectionScan GetShownScan() const;
    CComPtr<IModelDoc2> GetActiveModel() const;
    IZDDocument* GetActiveController() const;
    CDocView* GetActiveView() const;
    void RedrawActiveDocument() const;
    // The drag steps of a plane and of an axis reference; d is the signed world length.
    void DragPlane(double d);
    void DragAxis(const tVector3d& from, const tVector3d& to, double sign);

    // The commit of OK.
    void CreateSingleSection(IZDDocument& controller, IModelDoc2* model, bool createPlane);
    void CreateMultipleSections(IZDDocument& controller, IModelDoc2* model);

    std::uint8_t m_bActive = 0;
    std::uint8_t m_bSingleSection = 1;
    std::uint8_t m_bDragging = 0;
    std::uint8_t m_bExtentValid = 0;
    std::int32_t m_iDynamicArrow = 1;
    std::int32_t m_iPickedHandle = kHandlePlane;
    std::uint32_t m_PickColour = 0;
    std::uint32_t m_SketchColour = 0xFF6464;
    std::uint32_t m_SectionColour = 0x00F000;
    std::uint64_t m_ComputeCount = 0;
    stSectionReference m_Reference{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false};
    stSectionSettings m_Settings;
    stSectionResults m_Results;
    ST_CInteractiveSectionPlane m_SlicingPlane;
    VARIANT m_SavedSelectionFilters{};

    CComPtr<IPropertyManagerPageGroup> m_iGroups[3];
    CComPtr<IPropertyManagerPageLabel> m_iOffsetLabel, m_iCaptureLabel, m_iCountLabel, m_iSpacingLabel,
        m_iDirectionLabel;
    CComPtr<IPropertyManagerPageNumberbox> m_iOffset, m_iRotation, m_iCapture, m_iCount, m_iSpacing;
    CComPtr<IPropertyManagerPageCheckbox> m_iFlip, m_iThroughSelection, m_iStack, m_iProjectBoundaries, m_iOutline,
        m_iOnSlicingPlane;
    CComPtr<IPropertyManagerPageCombobox> m_iDirection;
};
