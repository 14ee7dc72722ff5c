#pragma once
// The Align By Reference page object (its handler object is in pages/handlers/cpmphandlers.h): the
// user picks up to three CAD references (reference planes, axes or sketch lines, reference or
// sketch points) into three boxes, says for each plane or axis which world plane or axis it is to
// become, may flip it and add offsets and rotations; the page shows the resulting coordinate
// system as a triad and, on OK, moves the scan once so that it comes to lie on the world axes.
//
// The page transformation is F T(d) Rx(-rx) Ry(-ry) Rz(-rz), F the frame of the references; the
// commit applies its rigid inverse. Every control change rebuilds it from scratch.

#include "appkernel/core/math/tmatrix34d.h"
#include "pagegeometry/alignment/creferencealignment.h"
#include "zdforsw/common/tzdcomclass.h"
#include "zdforsw/pages/alignmesh/alignmeshreference.h"
#include "zdforsw/pages/izdpage.h"

#include <array>

class CPMPAlignMeshPage : public tZDComClass<CPMPAlignMeshPage, IPMPAlignMeshPage, &CLSID_PMPAlignMeshPage, 146>,
                          public IZDPage
{
public:
    // Control ids: the three boxes, their combos and Inverse boxes go in threes.
    static constexpr long kInstructionId = 16;
    static constexpr long kLabelId = 25;
    static constexpr long kFirstBoxId = 26;
    static constexpr long kFirstComboId = 29;
    static constexpr long kFirstInverseId = 32;
    static constexpr long kFirstOffsetId = 35;
    static constexpr long kFirstRotationId = 38;
    static constexpr long kResetId = 41;
    static constexpr long kAsViewportId = 42;
    static constexpr long kPageOptions = 259;
    static constexpr std::uint32_t kTriadPixels = 300;

    // Initialisation at connection: the page base's, then Create.
    void Show(IZDAddinServices* addin) override;
    // The handler's host page and its controls.
    void Create();
    void ReleasePage() override;
    bool IsActive() override { return m_bActive; }
    void AddDrawExtent(tAlignedBBox<float>& box) override;
    // Pass 1 only, while active: the triad of the page transformation.
    void Draw(int pass, const cZDWTransformation& view) override;

    HRESULT AfterActivation() override;
    // Reason 1 (OK) commits; 1 when the user declined the warning, else 0.
    HRESULT OnClose(long reason) override;
    HRESULT AfterClose() override;
    HRESULT OnHelp(VARIANT_BOOL* handled) override;
    HRESULT OnPreview(VARIANT_BOOL*) override { return S_OK; }
    HRESULT OnSelectionboxListChanged(long id, long count) override;
    HRESULT OnComboboxSelectionChanged(long id, long item) override;
    HRESULT OnCheckboxCheck(long id, VARIANT_BOOL checked) override;
    // Updates, but leaves the box's own handling to the host.
    HRESULT OnNumberboxChanged(long id, double value) override;
    HRESULT OnButtonPress(long id) override;

    // Rebuilds the page transformation from the references, items, Inverse boxes, offsets and
    // rotations; the document redraws when asked.
    void UpdateAlignment(bool redraw);
    // Whether the references with these items (-1: none) fold without a refusal; false when the
    // first has no item or a reference with an item is missing.
    bool CanAlign(int item1, int item2, int item3);
    // Empties the selection, items, Inverse boxes and numbers; the focus goes to the first box.
    void Reset(bool redraw);
    // The page transformation becomes the view's frame (turned to face the viewer) at the
    // window centre's world point, until the next control change.
    void AlignToViewport();
    const tMatrix34d& GetPageTransformation() const { return m_PageTransformation; }

private:
    void AddControls();
    // The reference in box 0, 1 or 2, read from the host.
    stAlignReference GetSelectedReference(int box);
    void FillTargetItems(int box);
    bool AddReference(cReferenceAlignment& alignment, int step, int item, const stAlignReference& reference,
                      bool inverse) const;
    int CurrentItem(int box) const;
    bool IsInverse(int box) const;
    double NumberValue(int index) const;
    // The first of items 0, 1, 2 of the box's combo that CanAlign accepts (item 0 when none).
    void ChooseDefaultItem(int box);
    void FocusBox(int box);
    void RedrawDocument();
    // 0 when applied or nothing to apply, 1 when declined.
    HRESULT Commit();

    bool m_bActive = false;
    tMatrix34d m_PageTransformation;
    std::array<CComPtr<IPropertyManagerPageSelectionbox>, 3> m_iBoxes;
    std::array<CComPtr<IPropertyManagerPageCombobox>, 3> m_iCombos;
    std::array<CComPtr<IPropertyManagerPageCheckbox>, 3> m_iInverse;
    // Offsets X, Y, Z, then rotations about X, Y, Z.
    std::array<CComPtr<IPropertyManagerPageNumberbox>, 6> m_iNumbers;
};
