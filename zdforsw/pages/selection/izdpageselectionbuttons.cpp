// The page base's selection buttons and popup items: tool switching, select through, and the
// eight operations that change the selection or the visibility of the working mesh's triangles.
#include "appkernel/core/mesh/cmesh.h"
#include "pagegeometry/selection/triangleselection.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/views/imodelview.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/pages/selection/selectiontoolcontrols.h"

using namespace selectiontools;

namespace
{

// These four change which triangles are seen, so OnSelectionButtonPress also renews the host's
// graphics box after them.
bool ChangesVisibility(long id)
{
    return id == IsolateButton || id == HideSelectedButton || id == ShowHiddenButton || id == InvertHiddenButton;
}

bool IsMeshButton(long id)
{
    return id == ExpandButton || id == ShrinkButton || id == DeselectAllButton || id == InvertSelectionButton ||
           ChangesVisibility(id);
}

// Relies on the tool buttons having consecutive ids in the order of the modes: WandButton gives 1,
// the next button 2. Any other id gives -1, which is why callers test for a mode above 0.
std::int32_t ModeOfToolButton(long id) { return id >= WandButton && id <= BrushButton ? id - WandButton + 1 : -1; }

const stPopupItem* FindPopupItem(long id)
{
    for (const stPopupItem& item : kPopupItems)
        if (item.id == id)
            return &item;
    return nullptr;
}

} // namespace

// Returns whether a redraw is needed. Operations that report nothing themselves count as a change.
bool IZDPage::RunSelectionButton(long id)
{
    cMeshObject* object = GetTargetMesh();
    cMesh* mesh = object ? object->GetMesh() : nullptr;
    if (!mesh)
        return false;
    bool changed = true;
    switch (id)
    {
    case ExpandButton:
        changed = ExpandSelection(*mesh);
        break;
    case ShrinkButton:
        changed = ShrinkSelection(*mesh);
        break;
    case DeselectAllButton:
        changed = ClearTriangleSelection(*mesh);
        break;
    case InvertSelectionButton:
        InvertTriangleSelection(*mesh);
        break;
    case IsolateButton:
        IsolateSelectedTriangles(*mesh);
        break;
    case HideSelectedButton:
        HideSelectedTriangles(*mesh);
        break;
    case ShowHiddenButton:
        changed = ShowHiddenTriangles(*mesh);
        break;
    // Stands for InvertHiddenButton, the one id left once IsMeshButton has let the button through.
    // A new mesh button needs its own case, or it would invert the hidden triangles.
    default:
        InvertHiddenTriangles(*mesh);
        break;
    }
    if (changed)
        object->InvalidateStatus();
    // Marked stale even when nothing changed, which costs no more than one new pick image.
    m_bPickImageStale = true;
    return changed;
}

// True means the id was one of the selection buttons, not that anything changed; false lets the
// caller deal with the id itself.
bool IZDPage::OnSelectionButtonPress(long id, ISldWorks* app, IZDAddinServices* addin)
{
    if (!HasSelectionGroup())
        return false;
    bool redraw = false, visibilityChanged = false;
    if (const std::int32_t mode = ModeOfToolButton(id); mode > 0)
    {
        // Pressing the button of the active tool switches it off: with mode 2 on, button 2 gives
        // none and button 3 gives mode 3.
        m_nSelectionMode = m_nSelectionMode == mode ? SelectionNone : mode;
        ApplySelectionMode();
        redraw = true;
    }
    else if (id == SelectThroughButton)
    {
        IPropertyManagerPageBitmapButton* toggle = m_iSelectionButtons[4];
        VARIANT_BOOL checked = VARIANT_FALSE;
        toggle->get_Checked(&checked);
        m_bSelectThrough = checked != VARIANT_FALSE;
        WriteSelectionPreference(kSelectThroughKey, std::int32_t(m_bSelectThrough ? 1 : 0));
        UpdateToggleButtonImage(toggle, 222, 223);
    }
    else if (IsMeshButton(id))
    {
        redraw = RunSelectionButton(id);
        // Depends on the button, not on the result above, so the graphics box is renewed even if
        // the operation reported no change.
        visibilityChanged = ChangesVisibility(id) && (GetTargetMesh() || id == InvertHiddenButton);
    }
    else
        return false;

    CComPtr<IDispatch> active;
    if (app)
        app->get_ActiveDoc(&active);
    CComQIPtr<IModelDoc2> model{active};
    IZDDocument* document = addin && model ? addin->FindDocument(model) : nullptr;
    if (visibilityChanged && document)
    {
        model->GraphicsRedraw2();
        tAlignedBBox<float> box;
        document->GetBoundingBox(box);
        // The mesh's own box is added to the document's, so the area given to the host covers the
        // working mesh too.
        if (cMeshObject* object = GetTargetMesh(); object && object->GetMesh())
            box.AddBox(object->GetMesh()->GetBoundingBox());
        document->UpdateHostGraphicsBox(box);
    }
    if (redraw && model)
    {
        model->GraphicsRedraw2();
        CComPtr<IDispatch> viewObject;
        model->get_ActiveView(&viewObject);
        if (CComQIPtr<IModelView> view{viewObject})
            view->RepaintView();
    }
    return true;
}

// Hands the item on to its button's handler, so that menu and button act alike.
bool IZDPage::OnSelectionPopupMenuItem(long id, ISldWorks* app, IZDAddinServices* addin)
{
    const stPopupItem* item = FindPopupItem(id);
    if (!item || !HasSelectionGroup())
        return false;
    const std::int32_t mode = ModeOfToolButton(item->button);
    // A tool item whose tool is on already leaves it on (the button would switch it off).
    if (mode > 0 && mode == m_nSelectionMode)
        return true;
    // The button handler reads the toggle's state rather than changing it, so a menu choice has to
    // flip the toggle first.
    if (id == kSelectThroughItem)
    {
        IPropertyManagerPageBitmapButton* toggle = m_iSelectionButtons[4];
        VARIANT_BOOL checked = VARIANT_FALSE;
        toggle->get_Checked(&checked);
        toggle->put_Checked(checked != VARIANT_FALSE ? VARIANT_FALSE : VARIANT_TRUE);
        UpdateToggleButtonImage(toggle, 222, 223);
    }
    OnSelectionButtonPress(item->button, app, addin);
    return true;
}

// The host reads bit 1 as enabled and bit 2 as checked: 3 is a checked item, 1 an unchecked one
// and 0 a greyed one.
bool IZDPage::OnSelectionPopupMenuItemUpdate(long id, long* state)
{
    const stPopupItem* item = FindPopupItem(id);
    if (!item || !state)
        return false;
    if (const std::int32_t mode = ModeOfToolButton(item->button); mode > 0)
        *state = mode == m_nSelectionMode ? 3 : 1;
    else if (id == kSelectThroughItem)
        *state = m_nSelectionMode == SelectionLasso || m_nSelectionMode == SelectionRectangle
                     ? (m_bSelectThrough ? 3 : 1)
                     : 0;
    else
        *state = 1;
    return true;
}
