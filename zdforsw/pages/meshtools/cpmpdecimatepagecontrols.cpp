// The Mesh Tools page's host page and controls, their states by mode, and its drawing.
#include "zdforsw/pages/meshtools/cpmpdecimatepage.h"

#include "appservices/localise.h"
#include "pagegeometry/meshtools/decimatemesh.h"
#include "pagegeometry/meshtools/scalemesh.h"
#include "render/scene/sceneobjectdraw.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/textarray.h"
#include "zdforsw/pages/pagecontrolstate.h"

namespace
{

// The host's control options are bits, 1 for visible and 2 for enabled. 3 therefore gives a
// control that can be used at once, while 1 gives one that is shown greyed until SetControlEnabled
// turns it on.
constexpr long kVisibleEnabled = 3, kVisibleOnly = 1;
constexpr short kLeft = swControlAlign_LeftEdge, kIndent = swControlAlign_Indent;
constexpr float kNavigationPointSize = 3.5f;

// Both limits belong to the range (the VARIANT_TRUE), and one step serves as the normal, the fast
// and the slow increment. A null box, left behind when the host did not make the control, is
// skipped here and in SetValue, so AddControls can call both without testing.
void SetRange(IPropertyManagerPageNumberbox* box, long units, double minimum, double maximum, double step)
{
    VARIANT_BOOL ignored = VARIANT_FALSE;
    if (box)
        box->SetRange2(units, minimum, maximum, VARIANT_TRUE, step, step, step, &ignored);
}

void SetValue(IPropertyManagerPageNumberbox* box, double value)
{
    if (box)
        box->put_Value(value);
}

// For captions that stay as they are: the new control's pointer is dropped, and the labels share
// kIdLabel, so none of them can be found again by id. A caption that has to change later needs a
// member of its own, as m_pLabelNewCount has.
void AddLabel(IPropertyManagerPageGroup* group, const wchar_t* caption, short align)
{
    IZDPage::AddLocalisedControl(group, CPMPDecimatePage::kIdLabel, swControlType_Label, caption, align,
                                 kVisibleEnabled, L"");
}

} // namespace

CPMPDecimatePage::~CPMPDecimatePage() = default;

void CPMPDecimatePage::Show(IZDAddinServices* addin)
{
    IZDPage::Show(addin);
    Create();
}

// Without a host page no controls are added and the control members stay null, which is why the
// methods that use them later test for null first.
void CPMPDecimatePage::Create()
{
    if (CreateHostPage(Localise(L"Decimate"), kPageOptions))
        AddControls();
}

void CPMPDecimatePage::AddControls()
{
    IPropertyManagerPage2* page = GetHostPage();
    if (!page)
        return;
    OnBeginAddControls(page);
    // The number in the second argument does not tell the groups apart: Reduce Noise, Unroll and
    // Scale share 3. Code that needs one particular group has to go through its member pointer.
    m_pGroupPolygonReduction = AddLocalisedGroup(page, 1, L"Polygon Reduction", kGroupOptions);
    m_pGroupReduceNoise = AddLocalisedGroup(page, 3, L"Reduce Noise", kGroupOptions);
    m_pGroupUnroll = AddLocalisedGroup(page, 3, L"Unroll", kGroupOptions);
    m_pGroupScale = AddLocalisedGroup(page, 3, L"Scale", kGroupOptions);
    m_pGroupAnalysis = AddLocalisedGroup(page, 2, L"Analysis", kGroupOptions);
    m_pGroupOptions = AddLocalisedGroup(page, 0, L"Options", kGroupOptions);

    IPropertyManagerPageGroup* reduction = m_pGroupPolygonReduction;
    m_pLabelStartCount = AddGroupControl<IPropertyManagerPageLabel>(
        reduction, kIdLabel, swControlType_Label, L"Starting number of triangles: ", kLeft, kVisibleEnabled, L"");
    m_pLabelNewCount = AddGroupControl<IPropertyManagerPageLabel>(
        reduction, kIdLabel, swControlType_Label, L"New number of triangles: -", kLeft, kVisibleEnabled, L"");
    AddLabel(reduction, L"Reduce down to:", kLeft);
    AddLabel(reduction, L"Number of Triangles", kIndent);
    m_pNumberTriangles = AddGroupControl<IPropertyManagerPageNumberbox>(
        reduction, kIdTargetCount, swControlType_Numberbox, L"", kIndent, kVisibleEnabled, L"");
    // The box takes the engine's smallest target, so that it can show the count a small share of a
    // small scan makes (1 % of 1000 triangles is 10).
    SetRange(m_pNumberTriangles, swNumberBox_UnitlessInteger, kSmallestDecimationTarget, 1e8, 1.0);
    // The two boxes get unrelated starting values, 20 triangles and 50 percent. Decimate reads the
    // count box alone, so a percentage takes effect only after it has been turned into a count
    // there: 50 % of 2000 triangles has to arrive as 1000.
    SetValue(m_pNumberTriangles, 20.0);
    AddLabel(reduction, L"Percentage of all triangles", kIndent);
    m_pNumberPercent = AddGroupControl<IPropertyManagerPageNumberbox>(reduction, kIdPercentage, swControlType_Numberbox,
                                                                      L"", kIndent, kVisibleEnabled, L"");
    SetRange(m_pNumberPercent, swNumberBox_Percent, 1.0, 100.0, 1.0);
    SetValue(m_pNumberPercent, 50.0);
    m_pButtonDecimatePreview =
        AddGroupControl<IPropertyManagerPageButton>(reduction, kIdDecimatePreview, swControlType_Button, L"Preview",
                                                    kIndent, kVisibleEnabled, L"Press to create the decimated mesh");

    IPropertyManagerPageGroup* noise = m_pGroupReduceNoise;
    AddLabel(noise, L"Iterations", kLeft);
    m_pSliderIterations = AddGroupControl<IPropertyManagerPageSlider>(noise, kIdIterations, swControlType_Slider, L"",
                                                                      kLeft, kVisibleEnabled, L"");
    if (m_pSliderIterations)
    {
        // ReduceNoise passes the position on unscaled as its number of iterations, so position 4
        // means four passes, and this range is also the limit on the work one preview can ask for.
        m_pSliderIterations->SetRange(1, 10);
        m_pSliderIterations->put_Position(1);
    }
    m_pCheckSelectionOnly = AddGroupControl<IPropertyManagerPageCheckbox>(
        noise, kIdSelectionOnly, swControlType_Checkbox, L"Apply on selection only", kLeft, kVisibleEnabled,
        L"Reduces the noise only on the selected visible triangles");
    m_pCheckBoundary = AddGroupControl<IPropertyManagerPageCheckbox>(
        noise, kIdBoundary, swControlType_Checkbox, L"Apply on boundary edges", kLeft, kVisibleEnabled,
        L"If unchecked, the points on the boundaries will not be affected");
    // The button's pointer is not kept, unlike that of the decimation preview, so its state cannot
    // be changed through a member later.
    AddLocalisedControl(noise, kIdNoisePreview, swControlType_Button, L"Preview", kIndent, kVisibleEnabled,
                        L"Press to create the mesh with reduced noise");

    IPropertyManagerPageGroup* unroll = m_pGroupUnroll;
    AddLabel(unroll, L"Select reference cylinder ", kLeft);
    m_pSelectCylinder = AddGroupControl<IPropertyManagerPageSelectionbox>(
        unroll, kIdCylinder, swControlType_Selectionbox, L"Select reference cylinder ", kIndent, kVisibleEnabled, L"");
    if (m_pSelectCylinder)
    {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        // The filter lets the user pick faces only, but it admits flat faces as well as round
        // ones. Whether the picked face is a cylinder is decided later by ReadCylinder.
        m_pSelectCylinder->SetSelectionFilters(IntArray({kFaceSelection}), &ignored);
        m_pSelectCylinder->put_SingleEntityOnly(VARIANT_TRUE);
    }

    // The factor boxes start at the smallest usable factor rather than 0: a factor of 0 would
    // collapse the scan, and the commit has no undo.
    IPropertyManagerPageGroup* scale = m_pGroupScale;
    // Makes one factor box in the Scale group. The boxes start visible but disabled, because which
    // of them may be typed in depends on the Non-uniform box; SetNonUniformScale enables either
    // the single one or the three axis ones.
    const auto factorBox = [scale](long id, const wchar_t* caption) {
        CComPtr<IPropertyManagerPageNumberbox> box = AddGroupControl<IPropertyManagerPageNumberbox>(
            scale, id, swControlType_Numberbox, caption, kLeft, kVisibleOnly, L"");
        // The fine step of 0.00001 lets the arrows make very small corrections to a factor; larger
        // changes are meant to be typed, up to 1e8.
        SetRange(box, swNumberBox_UnitlessDouble, kSmallestScaleFactor, 1e8, 1e-05);
        return box;
    };
    m_pLabelScale = AddGroupControl<IPropertyManagerPageLabel>(scale, kIdScaleLabel, swControlType_Label, L"Scale",
                                                               kLeft, kVisibleEnabled, L"");
    m_pNumberScale = factorBox(kIdScale, L"");
    m_pCheckNonUniform = AddGroupControl<IPropertyManagerPageCheckbox>(scale, kIdNonUniform, swControlType_Checkbox,
                                                                       L"Non-uniform", kLeft, kVisibleEnabled,
                                                                       L"Apply different scalling in the 3 dimensions");
    m_pLabelScaleX = AddGroupControl<IPropertyManagerPageLabel>(scale, kIdScaleXLabel, swControlType_Label,
                                                                L"Scale in X", kLeft, kVisibleEnabled, L"");
    m_pNumberScaleX = factorBox(kIdScaleX, L"Scale in X");
    m_pLabelScaleY = AddGroupControl<IPropertyManagerPageLabel>(scale, kIdScaleYLabel, swControlType_Label,
                                                                L"Scale in Y", kLeft, kVisibleEnabled, L"");
    m_pNumberScaleY = factorBox(kIdScaleY, L"Scale in Y");
    m_pLabelScaleZ = AddGroupControl<IPropertyManagerPageLabel>(scale, kIdScaleZLabel, swControlType_Label,
                                                                L"Scale in Z", kLeft, kVisibleEnabled, L"");
    m_pNumberScaleZ = factorBox(kIdScaleZ, L"Scale in Z");
    AddLocalisedControl(scale, kIdScalePreview, swControlType_Button, L"Preview", kIndent, kVisibleEnabled,
                        L"Scales the mesh");

    IPropertyManagerPageGroup* analysis = m_pGroupAnalysis;
    m_pCheckDeviation = AddGroupControl<IPropertyManagerPageCheckbox>(
        analysis, kIdShowDeviation, swControlType_Checkbox, L"Deviation of original mesh", kLeft, kVisibleEnabled,
        L"A coloured deviation of original mesh to the new decimated mesh");
    stDeviationDisplayLayout layout =
        PreviewDeviationLayout(kIdToleranceLabel, kIdTolerance, kIdApply, kIdBar, kIdValueLabel);
    // PreviewDeviationLayout takes five ids and none for the colour editing button, so that one is
    // filled in separately. It has to be set before AddControls, which receives the finished
    // layout.
    layout.editColoursId = kIdEditColours;
    m_Display.AddControls(analysis, layout, GetAddin(), m_dTolerance);

    m_pCheckSeparateFeature = AddGroupControl<IPropertyManagerPageCheckbox>(
        m_pGroupOptions, kIdSeparateFeature, swControlType_Checkbox, L"Create as separate feature", kLeft,
        kVisibleEnabled, L"The resulting mesh will be created as a separate entity in the features tree");
}

// The title goes to the host exactly as given, so a caller that wants it translated must localise
// it first. It is stored in m_Title even while there is no host page.
void CPMPDecimatePage::ShowInMode(const std::wstring& title)
{
    m_Title = title;
    if (IPropertyManagerPage2* page = GetHostPage())
        page->put_Title(CComBSTR(title.c_str()));
}

// Lets go of the preview and of the references to the controls before the base class releases the
// page itself. A new control member must be added to one of these lists, or it would hold its
// control beyond the page's release.
void CPMPDecimatePage::ReleasePage()
{
    DropPreview();
    // The fold calls Release on each argument in turn, whatever its interface type. A released
    // smart pointer is null, so the null tests in the other methods hold again afterwards.
    const auto release = [](auto&... controls) { (controls.Release(), ...); };
    release(m_pGroupPolygonReduction, m_pGroupReduceNoise, m_pGroupUnroll, m_pGroupScale, m_pGroupAnalysis,
            m_pGroupOptions);
    release(m_pLabelStartCount, m_pLabelNewCount, m_pLabelScale, m_pLabelScaleX, m_pLabelScaleY, m_pLabelScaleZ);
    release(m_pNumberTriangles, m_pNumberPercent, m_pNumberScale, m_pNumberScaleX, m_pNumberScaleY, m_pNumberScaleZ);
    release(m_pCheckSelectionOnly, m_pCheckBoundary, m_pCheckNonUniform, m_pCheckDeviation, m_pCheckSeparateFeature);
    release(m_pButtonDecimatePreview, m_pSliderIterations, m_pSelectCylinder);
    m_Display.Release();
    IZDPage::ReleasePage();
}

// VARIANT_FALSE tells the host to close the page as cancelled rather than confirmed with OK.
void CPMPDecimatePage::ClosePage()
{
    if (IPropertyManagerPage2* page = GetHostPage())
        page->Close(VARIANT_FALSE);
}

// The controls are not all treated alike. With show false the tolerance label and box stay in view
// but greyed, the colour bar is only hidden, and the two text labels and the colour editing button
// are both disabled and hidden.
void CPMPDecimatePage::ShowAnalysisControls(bool show)
{
    SetControlEnabled(m_Display.toleranceLabel.p, show);
    SetControlEnabled(m_Display.tolerance.p, show);
    SetControlVisible(m_Display.bar.p, show);
    for (IPropertyManagerPageLabel* label : {m_Display.range.p, m_Display.inTolerance.p})
    {
        SetControlEnabled(label, show);
        SetControlVisible(label, show);
    }
    SetControlEnabled(m_Display.editColours.p, show);
    SetControlVisible(m_Display.editColours.p, show);
}

// Keeps either the single factor or the three axis factors open for typing, never both sets.
// ScaleMesh chooses between the same sets by reading the Non-uniform box, so this has to be called
// with the state of that box whenever it changes; the box itself is not touched here.
void CPMPDecimatePage::SetNonUniformScale(bool nonUniform)
{
    SetControlEnabled(m_pLabelScale.p, !nonUniform);
    SetControlEnabled(m_pNumberScale.p, !nonUniform);
    for (const auto& [label, box] :
         {std::pair{m_pLabelScaleX.p, m_pNumberScaleX.p}, std::pair{m_pLabelScaleY.p, m_pNumberScaleY.p},
          std::pair{m_pLabelScaleZ.p, m_pNumberScaleZ.p}})
    {
        SetControlEnabled(label, nonUniform);
        SetControlEnabled(box, nonUniform);
    }
}

// Draws one object per frame, in pass 0 only. The deviation map is painted on the scan's own
// vertices, so while it is shown the scan is drawn and not the preview; without a preview the scan
// is drawn too.
void CPMPDecimatePage::Draw(int pass, const cZDWTransformation&)
{
    if (!IsActive() || pass != 0)
        return;
    cMeshObject* object = m_bDeviationShown ? GetTargetMesh() : m_pPreview.get();
    if (!object)
        object = GetTargetMesh();
    if (!object || !object->GetMesh())
        return;
    cDrawOptions& options = *object->GetDrawOptions();
    // The options belong to the object and outlive this call. They are copied by value because the
    // point style below is meant for this one frame; if they were not put back, the mesh would
    // stay a cloud of points after the mouse action ends.
    const cDrawOptions saved = options;
    const bool deferred = GetAddin() && GetAddin()->IsMouseEventHandled();
    // Points replace triangles only if three things hold together: a mouse event is being handled,
    // hardware rendering is off and the mesh is large. A triangle count equal to the limit already
    // counts as large.
    if (deferred && !theApp.m_HardwareRendering &&
        object->GetMesh()->GetTriangleCount() >= theApp.GetMaxTrianglesForShadingVBO())
    {
        options.SetDrawMode(cDrawOptions::StylePoints);
        options.SetPointSize(kNavigationPointSize);
    }
    DrawMeshObjectGL(*object, theApp.m_HardwareRendering, 1.0f, nullptr);
    options = saved;
}
