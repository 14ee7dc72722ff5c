/*
 * Holds one open document with its feature tree, components, selection, view, undo history and
 * stored streams, and answers the add-ins' document interfaces from them. Host-side methods change
 * a feature, record the change and fire the matching event; UndoStep and RedoStep replay recorded
 * changes through the same methods with recording switched off. Events and macro feature classes
 * run add-in code that may delete features or close the document, so these methods hold references
 * across such calls and ask again whether a feature still belongs here. While a component is
 * edited in its assembly, several calls are passed on to that component's document. Close raises
 * its flag before tearing anything down, and later calls test it.
 */
#include "platform/host/documents/cmodeldoc.h"

#include "platform/host/application/csldworks.h"
#include "platform/host/core/variantarrays.h"
#include "platform/host/documents/cuserunit.h"
#include "platform/host/events/hostevents.h"
#include "platform/host/features/cfeaturemanager.h"
#include "platform/host/math/cmathutility.h"
#include "platform/win32/files.h"
#include "platform/win32/textconvert.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>

namespace
{

// The selection type a feature is picked as.
long SelectTypeOf(const cFeature& feature)
{
    const std::wstring& type = feature.TypeName();
    if (type == L"RefPlane")
        return swSelDATUMPLANES;
    if (type == L"RefAxis")
        return swSelDATUMAXES;
    if (type == L"RefPoint")
        return swSelDATUMPOINTS;
    if (type == L"ProfileFeature" || type == L"3DProfileFeature")
        return swSelSKETCHES;
    if (type == L"Reference")
        return swSelCOMPONENTS;
    // A type name without a case above is picked as a body feature.
    return swSelBODYFEATURES;
}

// SelectByID2's type names against the selection types.
bool TypeMatches(const std::wstring& wanted, long type)
{
    // Names are compared in upper case, so "Plane" and "PLANE" select alike.
    std::wstring upper = wanted;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](wchar_t c) { return std::towupper(static_cast<wint_t>(c)); });
    // No type asked for: a feature of any type will do.
    if (upper.empty())
        return true;
    if (upper == L"PLANE")
        return type == swSelDATUMPLANES;
    if (upper == L"AXIS")
        return type == swSelDATUMAXES;
    if (upper == L"DATUMPOINT")
        return type == swSelDATUMPOINTS;
    if (upper == L"SKETCH")
        return type == swSelSKETCHES;
    if (upper == L"COMPONENT")
        return type == swSelCOMPONENTS;
    if (upper == L"BODYFEATURE")
        return type == swSelBODYFEATURES;
    if (upper == L"EXTSKETCHSEGMENT")
        return type == swSelEXTSKETCHSEGS;
    // An unknown type name matches nothing, so the selection fails rather than taking a feature of
    // some other type.
    return false;
}

std::wstring Stem(const std::wstring& title)
{
    // "Gear.SLDPRT" gives "Gear" and "a.b.SLDPRT" gives "a.b". A title whose last dot is its first
    // character stays whole, so the stem of a title that has text is not empty.
    const std::size_t dot = title.find_last_of(L'.');
    return dot == std::wstring::npos || dot == 0 ? title : title.substr(0, dot);
}

const wchar_t* RequiredExtension(long type)
{
    // In lower case, because SaveTo lowers the path before comparing.
    return type == swDocASSEMBLY ? L".sldasm" : type == swDocDRAWING ? L".slddrw" : L".sldprt";
}

} // namespace

// The document's type is fixed here and decides which event interface its sinks connect to. The
// root component gets no document, which is what marks it as the root.
cModelDoc::cModelDoc(cSldWorks* application, long type, std::wstring title)
    : m_Application(application), m_Type(type), m_Title(std::move(title)),
      m_Events({type == swDocASSEMBLY  ? DIID_DAssemblyDocEvents
                : type == swDocDRAWING ? DIID_DDrawingDocEvents
                                       : DIID_DPartDocEvents},
               this),
      m_Selection(new cSelectionMgr), m_View(new cModelView(this, &application->Log())),
      m_Root(new cComponent(L"", nullptr))
{
    m_Events.SetLog(&application->Log());
}

const IID& cModelDoc::EventInterface() const
{
    // Must stay the same choice as the constructor makes for m_Events, since Fire sends its events
    // under this interface.
    return m_Type == swDocASSEMBLY  ? DIID_DAssemblyDocEvents
           : m_Type == swDocDRAWING ? DIID_DDrawingDocEvents
                                    : DIID_DPartDocEvents;
}

long cModelDoc::Fire(DISPID dispid, std::vector<VARIANT> arguments)
{
    // A sink may let go of the last reference to the document while the event is still being sent.
    CComPtr<IModelDoc2> keep(this);
    return m_Events.Fire(EventInterface(), dispid, std::move(arguments));
}

void cModelDoc::Log(const std::wstring& entry) const { m_Application->Log().Record(entry); }

// ---- Host side ----

cFeature* cModelDoc::AddFeature(const std::wstring& typeName, const std::wstring& baseName, const std::wstring& name)
{
    // A given name is used if it is valid and free. Otherwise a unique one is made from the base
    // name, or from the type name when there is no base name, so adding does not fail over a name.
    const std::wstring chosen = !name.empty() && m_Features.RefusalOf(name, nullptr).empty()
                                    ? name
                                    : m_Features.UniqueName(baseName.empty() ? typeName : baseName);
    CComPtr<cFeature> feature(new cFeature(this, typeName, chosen));
    m_Features.Append(feature);
    // Recorded before the event, so that whatever a sink changes in answer comes later in the
    // history.
    Record(stTreeChange::Inserted(*feature));
    m_Modified = true;
    // Sends the name that was chosen, which may differ from the one asked for.
    Fire(DocEvent::AddItemNotify, {EventLong(swNotifyFeature), EventText(chosen)});
    return feature;
}

void cModelDoc::Record(stTreeChange change)
{
    // While a step is replayed, the methods it calls must not record; undoing would otherwise add
    // new steps to the history it is walking.
    if (!m_Replaying)
        m_History.Record(std::move(change), m_Application->UserAction());
}

// An empty text means success; anything else is the reason for refusing.
std::wstring cModelDoc::RenameFeature(cFeature& feature, const std::wstring& name)
{
    if (feature.Document() != this)
        return L"the feature is not in the document";
    std::wstring refusal = m_Features.RefusalOf(name, &feature);
    if (!refusal.empty())
        return refusal;
    const std::wstring old = feature.Name();
    // The same name again succeeds without a history entry, an event or a modified mark.
    if (old == name)
        return {};
    CComPtr<cFeature> keep(&feature);
    feature.SetNameDirect(name);
    Record(stTreeChange::Renamed(feature, old, name));
    m_Modified = true;
    Fire(DocEvent::RenameItemNotify, {EventLong(swNotifyFeature), EventText(old), EventText(name)});
    return {};
}

void cModelDoc::DeleteFeature(cFeature& feature)
{
    // A feature that was already deleted fails this test, so a second deletion does nothing.
    if (feature.Document() != this)
        return;
    // The tree may hold the last other reference, and the feature is still used after it has left
    // the tree.
    CComPtr<cFeature> keep(&feature);
    if (!m_Replaying && m_Geometry && m_Geometry->CloseSketchOf(feature))
    {
        // Deleting the sketch being drawn closes it, so that the deletion takes it whole.
        m_History.EndStep();
        if (feature.Document() != this) // its close took it away (an empty 3D sketch)
            return;
    }
    // Copied, so that both events send the same name.
    const std::wstring name = feature.Name();
    // Sent while the feature is still in the tree, so that add-ins can read it.
    Fire(DocEvent::DeleteItemPreNotify, {EventLong(swNotifyFeature), EventText(name)});
    if (feature.Document() != this) // a sink deleted it meanwhile
        return;
    const bool wasSelected = m_Selection->Remove(static_cast<IFeature*>(&feature));
    // The position has to be read before the feature is removed, since undo puts it back there.
    Record(stTreeChange::Deleted(feature, m_Features.PositionOf(&feature)));
    m_Features.Remove(&feature);
    if (IDispatch* component = feature.Component())
    {
        // The child list is rebuilt without this component. The copy holds the children while the
        // root lets go of them.
        std::vector<CComPtr<cComponent>> children = m_Root->Children();
        m_Root->RemoveChildren();
        for (const CComPtr<cComponent>& child : children)
            if (static_cast<IComponent2*>(child.p) != component)
                m_Root->AddChild(child);
    }
    // From here on the feature no longer counts as part of this document, which is how replays and
    // pending deletions recognise it.
    feature.Detach();
    m_Modified = true;
    Fire(DocEvent::DeleteItemNotify, {EventLong(swNotifyFeature), EventText(name)});
    if (wasSelected)
    {
        Fire(DocEvent::NewSelectionNotify);
        // The value tells whether anything is still selected: 1 if so, otherwise 0.
        Fire(DocEvent::SelectionChangeNotify, {EventShort(m_Selection->Items().empty() ? 0 : 1)});
    }
}

void cModelDoc::SetFeatureHidden(cFeature& feature, bool hidden)
{
    // Setting the state it already has does nothing, so no empty change gets into the history.
    if (feature.Document() != this || feature.Hidden() == hidden)
        return;
    feature.SetHiddenDirect(hidden);
    // A feature that stands for a component keeps the flag in both objects, and they have to
    // change together.
    if (cComponent* component = cComponent::Of(feature))
        component->SetHidden(hidden);
    Record(stTreeChange::Shown(feature, hidden));
    m_Modified = true;
    // What the model shows changed: the add-ins hand their shown extent again.
    if (!m_Closed)
        Fire(DocEvent::BodyVisibleChangeNotify);
}

void cModelDoc::SetFeatureSuppressed(cFeature& feature, bool suppressed)
{
    // As with hiding, an unchanged state leaves no trace.
    if (feature.Document() != this || feature.Suppressed() == suppressed)
        return;
    feature.SetSuppressedDirect(suppressed);
    if (cComponent* component = cComponent::Of(feature))
        component->SetSuppressed(suppressed);
    Record(stTreeChange::Suppressed(feature, suppressed));
    m_Modified = true;
    // Only the way back needs a rebuild: RegenerateFeature passes over suppressed features, so
    // this one may have missed changes meanwhile.
    if (!suppressed)
        RegenerateFeature(feature);
    // As with hiding: the add-ins hand the extent of what they show again.
    if (!m_Closed)
        Fire(DocEvent::BodyVisibleChangeNotify);
}

void cModelDoc::RecordContentChange(cFeature& feature, std::vector<std::uint8_t> before)
{
    if (feature.Document() != this)
        return;
    // Only the earlier content is kept. UndoStep reads the later one from the geometry at the
    // moment it replaces it.
    Record(stTreeChange::ContentChanged(feature, std::move(before)));
    m_Modified = true;
}

// Only records the change; neither the definition nor the modified mark is touched here.
void cModelDoc::RecordRedefinition(cFeature& feature, stMacroDefinition before, stMacroDefinition after)
{
    if (feature.Document() == this)
        Record(stTreeChange::Redefined(feature, std::move(before), std::move(after)));
}

// With five steps, the last being the new sketch's insertion, the mark becomes 4 and the floor 5:
// the insertion cannot be undone while the sketch is open, yet closing merges it with what was
// drawn. For an existing sketch both are 5.
void cModelDoc::SketchOpened(bool isNew)
{
    // A new sketch's insertion is the newest step: it stays while the sketch is open.
    m_SketchSteps = m_History.UndoCount() - (isNew && m_History.UndoCount() > 0 ? 1 : 0);
    m_SketchOpening = m_Application->UserAction();
    m_History.SetFloor(m_History.UndoCount());
    // Steps undone before the sketch was opened must not be redone into it.
    m_History.ClearRedo();
}

void cModelDoc::SketchClosed(const cFeature* feature)
{
    // The floor doubles as the sign that a sketch is open, so closing twice, or without opening,
    // does nothing.
    if (!m_History.Floor())
        return;
    // Lifted before the merge, which reaches back to the mark and so may go below the floor.
    m_History.SetFloor(std::nullopt);
    m_History.Merge(m_SketchSteps, feature, m_SketchOpening, m_Application->UserAction());
}

void cModelDoc::Reinsert(cFeature& feature, std::size_t position)
{
    // A name taken meanwhile (by a feature made outside the steps) gives way to the next free one.
    if (!m_Features.RefusalOf(feature.Name(), nullptr).empty())
        feature.SetNameDirect(m_Features.UniqueName(feature.Name()));
    // Attached again before the event, so that sinks see a feature that belongs to the document.
    feature.Attach(this);
    m_Features.Insert(position, &feature);
    // The deletion took the component out of the root's children; it comes back at their end.
    if (IDispatch* component = feature.Component())
        m_Root->AddChild(static_cast<cComponent*>(static_cast<IComponent2*>(component)));
    m_Modified = true;
    // The name is read again here because it may just have been changed.
    Fire(DocEvent::AddItemNotify, {EventLong(swNotifyFeature), EventText(feature.Name())});
}

// Takes back the newest step and returns a description of each change it really reversed; a change
// whose feature is gone or whose old name is refused is left out. The result is empty when the
// document is closed or there is nothing to undo.
std::vector<std::wstring> cModelDoc::UndoStep()
{
    std::vector<std::wstring> done;
    tTreeStep* step = m_Closed ? nullptr : m_History.Undo();
    if (!step)
        return done;
    CComPtr<IModelDoc2> keep(this);
    m_Replaying = true;
    // Backwards, since a later change may rest on an earlier one: a feature that was inserted and
    // then renamed gets its old name back before it is removed.
    for (auto change = step->rbegin(); change != step->rend(); ++change)
    {
        cFeature& feature = *change->feature;
        switch (change->kind)
        {
        case stTreeChange::eKind::Insert:
            // Something outside the steps may have deleted the feature already.
            if (feature.Document() != this)
                continue;
            done.push_back(DescribeTreeChange(*change));
            // The feature may have moved since it was inserted; redo puts it back where it stands
            // now.
            change->position = m_Features.PositionOf(&feature);
            DeleteFeature(feature);
            break;
        case stTreeChange::eKind::Delete:
            // It is back in a document already, so inserting it again would put it in the tree
            // twice.
            if (feature.Document())
                continue;
            Reinsert(feature, change->position);
            // Described after the reinsertion, which may have given the feature another name.
            done.push_back(DescribeTreeChange(*change));
            break;
        case stTreeChange::eKind::Rename:
            // The old name may have been taken meanwhile; then the rename is refused and not
            // reported.
            if (feature.Document() == this && RenameFeature(feature, change->oldName).empty())
                done.push_back(DescribeTreeChange(*change));
            break;
        case stTreeChange::eKind::Visibility:
            if (feature.Document() != this)
                continue;
            done.push_back(DescribeTreeChange(*change));
            // The change holds the state it set, so undoing sets the opposite one.
            SetFeatureHidden(feature, !change->state);
            break;
        case stTreeChange::eKind::Suppression:
            if (feature.Document() != this)
                continue;
            done.push_back(DescribeTreeChange(*change));
            SetFeatureSuppressed(feature, !change->state);
            break;
        case stTreeChange::eKind::Content:
            if (feature.Document() != this || !m_Geometry)
                continue;
            // Kept before it is overwritten, because redo has no other source for the later
            // content.
            change->after = m_Geometry->ContentOf(feature);
            if (m_Geometry->RestoreContent(feature, change->before))
                done.push_back(DescribeTreeChange(*change));
            m_Modified = true;
            break;
        case stTreeChange::eKind::Redefinition:
            if (feature.Document() != this || !feature.Macro())
                continue;
            // Described before the rebuild, which runs the add-in's class.
            done.push_back(DescribeTreeChange(*change));
            Redefine(feature, *change->oldDefinition);
            break;
        }
    }
    // Cleared before the event, so that changes a sink makes in answer are recorded as usual.
    m_Replaying = false;
    Fire(DocEvent::UndoPostNotify);
    return done;
}

// The mirror of UndoStep: the changes run forwards, each towards the state it first set.
std::vector<std::wstring> cModelDoc::RedoStep()
{
    std::vector<std::wstring> done;
    tTreeStep* step = m_Closed ? nullptr : m_History.Redo();
    if (!step)
        return done;
    CComPtr<IModelDoc2> keep(this);
    m_Replaying = true;
    for (stTreeChange& change : *step)
    {
        cFeature& feature = *change.feature;
        switch (change.kind)
        {
        case stTreeChange::eKind::Insert:
            // A feature that is already in a document is not inserted again.
            if (feature.Document())
                continue;
            Reinsert(feature, change.position);
            done.push_back(DescribeTreeChange(change));
            break;
        case stTreeChange::eKind::Delete:
            if (feature.Document() != this)
                continue;
            done.push_back(DescribeTreeChange(change));
            // Taken afresh, so that a later undo restores the feature to its present place.
            change.position = m_Features.PositionOf(&feature);
            DeleteFeature(feature);
            break;
        case stTreeChange::eKind::Rename:
            if (feature.Document() == this && RenameFeature(feature, change.newName).empty())
                done.push_back(DescribeTreeChange(change));
            break;
        case stTreeChange::eKind::Visibility:
            if (feature.Document() != this)
                continue;
            // The recorded state is applied as it stands, where undo applies its opposite.
            SetFeatureHidden(feature, change.state);
            done.push_back(DescribeTreeChange(change));
            break;
        case stTreeChange::eKind::Suppression:
            if (feature.Document() != this)
                continue;
            SetFeatureSuppressed(feature, change.state);
            done.push_back(DescribeTreeChange(change));
            break;
        case stTreeChange::eKind::Content:
            if (feature.Document() != this || !m_Geometry)
                continue;
            // The content that UndoStep saved when it took this change back.
            if (m_Geometry->RestoreContent(feature, change.after))
                done.push_back(DescribeTreeChange(change));
            m_Modified = true;
            break;
        case stTreeChange::eKind::Redefinition:
            if (feature.Document() != this || !feature.Macro())
                continue;
            Redefine(feature, *change.newDefinition);
            done.push_back(DescribeTreeChange(change));
            break;
        }
    }
    // Recording is on again before the sinks hear of the redo.
    m_Replaying = false;
    Fire(DocEvent::RedoPostNotify);
    return done;
}

// Gives the feature a fresh data object made from the definition and rebuilds it at once, so that
// its bodies follow the definition. It records nothing; the replays that call it need no new step.
void cModelDoc::Redefine(cFeature& feature, const stMacroDefinition& definition)
{
    feature.SetMacro(new cMacroFeatureData(definition));
    RegenerateFeature(feature);
    m_Modified = true;
}

// Rebuilds a macro feature by asking its add-in class for new bodies. A feature without a macro,
// or a suppressed one, counts as rebuilt. Otherwise the answer is whether the feature ends up
// without a rebuild error, whose text stays on the feature.
bool cModelDoc::RegenerateFeature(cFeature& feature)
{
    cMacroFeatureData* macro = feature.Macro();
    if (!macro || feature.Suppressed())
        return true;
    // The class is add-in code and may delete the feature or let go of the document while it runs.
    CComPtr<IModelDoc2> keep(this);
    CComPtr<cFeature> keepFeature(&feature);
    CComPtr<ISwComFeature> object;
    std::string error;
    if (FAILED(m_Application->Modules().CreateInstance(macro->Definition().progId, IID_ISwComFeature,
                                                       reinterpret_cast<void**>(&object), error)))
    {
        // Returns before the bodies are touched, so those of the last rebuild stay.
        feature.SetRebuildError(Utf8ToWide(error));
        return false;
    }
    Log(L"ISwComFeature::Regenerate(" + feature.Name() + L")");
    macro->BeginRebuild();
    CComVariant result;
    const HRESULT hr =
        object->Regenerate(m_Application->AsDispatch(), AsModelDoc(), static_cast<IFeature*>(&feature), &result);
    std::vector<CComPtr<IDispatch>> bodies;
    // The call can fail in three ways: by its HRESULT, by a text, or by a false or zero value. An
    // empty VARIANT is none of these and counts as success without bodies.
    if (FAILED(hr))
        feature.SetRebuildError(L"the feature's class failed to rebuild it");
    else if (result.vt == VT_BSTR)
        feature.SetRebuildError(TextOf(result.bstrVal).empty() ? L"the feature's class reported an error"
                                                               : TextOf(result.bstrVal));
    else if ((result.vt == VT_BOOL && result.boolVal == VARIANT_FALSE) || (result.vt == VT_I2 && result.iVal == 0))
        feature.SetRebuildError(L"the feature's class reported a failure");
    else
    {
        // One object is a single body; an array may bring several.
        if (result.vt == VT_DISPATCH && result.pdispVal)
            bodies.emplace_back(result.pdispVal);
        else if (result.vt == (VT_ARRAY | VT_DISPATCH))
            ReadDispatchArray(result, bodies);
        // Null entries are dropped, so users of the bodies meet only real objects.
        std::erase(bodies, nullptr);
        // Clears the error of an earlier rebuild, which would otherwise make this one count as
        // failed.
        feature.SetRebuildError(L"");
    }
    // After a failure the list is empty, so the feature does not go on showing the bodies of its
    // earlier state.
    feature.SetBodies(std::move(bodies));
    return feature.RebuildError().empty();
}

bool cModelDoc::EditFeature(cFeature& feature)
{
    cMacroFeatureData* macro = feature.Macro();
    if (feature.Document() != this)
        return false;
    // A feature without a macro can be edited only as a sketch, which is the geometry side's work.
    if (!macro)
        return m_Geometry && m_Geometry->EditSketch(feature);
    CComPtr<IModelDoc2> keep(this);
    CComPtr<cFeature> keepFeature(&feature);
    Fire(DocEvent::FeatureEditPreNotify, {EventObject(static_cast<IFeature*>(&feature))});
    CComPtr<ISwComFeature> object;
    std::string error;
    if (FAILED(m_Application->Modules().CreateInstance(macro->Definition().progId, IID_ISwComFeature,
                                                       reinterpret_cast<void**>(&object), error)))
        return false;
    Log(L"ISwComFeature::Edit(" + feature.Name() + L")");
    CComVariant result;
    // Compared after the call to tell a page that Edit showed from one that was up before.
    const unsigned long showingsBefore = m_Application->Pages().Showings();
    const HRESULT hr =
        object->Edit(m_Application->AsDispatch(), AsModelDoc(), static_cast<IFeature*>(&feature), &result);
    // Plain S_OK is required, so S_FALSE counts as not edited, as do a false or zero result.
    const bool edited = hr == S_OK && !(result.vt == VT_BOOL && result.boolVal == VARIANT_FALSE) &&
                        !(result.vt == VT_I2 && result.iVal == 0);
    const cPropertyManagerPage* page = m_Application->Pages().Shown();
    if (edited && page && m_Application->Pages().Showings() != showingsBefore)
    {
        // Page and showing number are kept together, because the same page object can be shown
        // again later for something else.
        m_FeatureUnderEdit = &feature;
        m_EditPage = page;
        m_EditShowing = m_Application->Pages().Showings();
    }
    return edited;
}

cFeature* cModelDoc::FeatureUnderEdit() const
{
    // Nothing tells the document that an edit has ended. The answer lapses by itself once the page
    // is gone, another showing has begun or the feature has left the document.
    if (!m_FeatureUnderEdit || !m_Application || m_Application->Pages().Shown() != m_EditPage ||
        m_Application->Pages().Showings() != m_EditShowing || m_FeatureUnderEdit->Document() != this)
        return nullptr;
    return m_FeatureUnderEdit;
}

bool cModelDoc::Rebuild()
{
    CComPtr<IModelDoc2> keep(this);
    Log(L"Rebuild " + m_Title);
    Fire(DocEvent::RegenNotify);
    bool ok = true;
    // A copy, since the classes and sinks called during the loop may change the tree. Features
    // deleted meanwhile are skipped by the test below.
    const std::vector<CComPtr<cFeature>> features = m_Features.All();
    for (const CComPtr<cFeature>& feature : features)
        if (feature->Document() == this)
            ok = RegenerateFeature(*feature) && ok;
    // Sent after failures too, so that each RegenNotify has its counterpart.
    Fire(DocEvent::RegenPostNotify2, {EventObject(nullptr)});
    return ok;
}

void cModelDoc::Select(IDispatch* object, long type, bool append, long mark, IDispatch* component)
{
    // Without append, the new object replaces the selection. The older one is dropped silently, so
    // the sinks hear of a single change.
    if (!append)
        m_Selection->Clear();
    m_Selection->Add(object, type, mark, component);
    Fire(DocEvent::NewSelectionNotify);
    Fire(DocEvent::SelectionChangeNotify, {EventShort(1)});
}

void cModelDoc::ClearSelection()
{
    // Nothing was selected, so no event is sent.
    if (m_Selection->Items().empty())
        return;
    m_Selection->Clear();
    Fire(DocEvent::NewSelectionNotify);
    Fire(DocEvent::SelectionChangeNotify, {EventShort(0)});
}

bool cModelDoc::SelectByName(const std::wstring& name, const std::wstring& type, bool append, long mark)
{
    cFeature* feature = m_Features.Find(name);
    // Feature names come first; the geometry is searched only for a name that no feature has.
    if (!feature && m_Geometry)
    {
        long selectType = swSelNOTHING;
        const CComPtr<IDispatch> entity = m_Geometry->FindEntity(name, type, selectType);
        if (!entity || !m_Application->SelectionAllowed(selectType))
            return false;
        Select(entity, selectType, append, mark);
        return true;
    }
    // The feature has to be of the type asked for and also of a type the application allows at
    // this moment.
    if (!feature || !TypeMatches(type, SelectTypeOf(*feature)) ||
        !m_Application->SelectionAllowed(SelectTypeOf(*feature)))
        return false;
    const long selectType = SelectTypeOf(*feature);
    // A component is selected as itself and not as its tree feature, so that add-ins receive an
    // IComponent2.
    if (selectType == swSelCOMPONENTS && feature->Component())
        Select(feature->Component(), selectType, append, mark, feature->Component());
    else
        Select(static_cast<IFeature*>(feature), selectType, append, mark);
    return true;
}

cModelDoc& cModelDoc::EditedDocument()
{
    // The document that modelling calls act on: that of the component being edited in place,
    // otherwise this one. Once this document is closed, it answers with itself.
    return m_EditedComponent && m_EditedComponent->Model() && !m_Closed ? *m_EditedComponent->Model() : *this;
}

// The first placed "Gear.SLDPRT" becomes "Gear-1"; if a feature has that name, "Gear-2" is tried,
// and so on. Feature names are searched because each component has a feature in the tree.
std::wstring cModelDoc::NextComponentName(const cModelDoc& model) const
{
    const std::wstring stem = Stem(model.Title());
    for (unsigned n = 1;; ++n)
    {
        std::wstring name = stem + L"-" + std::to_wstring(n);
        if (!m_Features.Find(name))
            return name;
    }
}

cComponent* cModelDoc::AddComponent(cModelDoc& model, const stMathTransform& placement, const std::wstring& name)
{
    const std::wstring chosen = name.empty() ? NextComponentName(model) : name;
    CComPtr<cComponent> component(new cComponent(chosen, &model));
    component->SetPlacement(placement);
    m_Root->AddChild(component);
    // LoadContent puts the saved "Reference" features into the tree without components. Such a
    // feature is taken over here, which avoids a second one and an undo step for it.
    cFeature* feature = m_Features.Find(chosen);
    if (!feature || feature->TypeName() != L"Reference" || feature->Component())
        feature = AddFeature(L"Reference", chosen, chosen);
    // Set after the feature exists; cComponent::Of relies on this link being one of the document's
    // own components.
    feature->SetComponent(static_cast<IComponent2*>(component.p));
    m_Modified = true;
    return component;
}

stDocumentContent cModelDoc::ContentButStreams()
{
    stDocumentContent content;
    content.type = m_Type;
    content.lengthUnit = m_LengthUnit;
    // The geometry side fills its blocks and its features' blocks (a sketch's, as it is now).
    content.geometryBlocks = m_KeptGeometryBlocks;
    // Saved over the blocks kept from loading, so that without a geometry side the file's blocks
    // go back as they came.
    if (m_Geometry)
        m_Geometry->Save(content.geometryBlocks);
    for (const CComPtr<cFeature>& feature : m_Features.All())
    {
        stFeatureRecord record;
        record.typeName = feature->TypeName();
        record.name = feature->Name();
        record.suppressed = feature->Suppressed();
        record.hidden = feature->Hidden();
        if (feature->Macro())
            record.macro = feature->Macro()->Definition();
        // Read after the geometry's Save above, which brings the features' blocks up to date.
        record.geometry = feature->GeometryBlock();
        content.features.push_back(std::move(record));
    }
    for (const CComPtr<cComponent>& component : m_Root->Children())
    {
        stComponentRecord record;
        record.name = component->Name();
        // Components are stored by path alone, and SaveTo has refused those whose document has
        // none.
        record.path = component->Model()->Path();
        record.transform = component->Placement().data;
        record.hidden = component->Hidden();
        record.suppressed = component->Suppressed();
        content.components.push_back(std::move(record));
    }
    return content;
}

// Writes the document to the path and takes over the new path only once the file is in place. On
// failure the error is set, and path, title and modified mark stay as they were.
bool cModelDoc::SaveTo(const std::wstring& path, bool saveAs, std::string& error)
{
    if (m_Closed)
        return error = "the document is closed", false;
    // Lowered for the comparison only; the file gets the name as given.
    std::wstring lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](wchar_t c) { return std::towlower(static_cast<wint_t>(c)); });
    const std::wstring extension = RequiredExtension(m_Type);
    // The path must be longer than the extension, so ".sldprt" alone is refused.
    if (lower.size() <= extension.size() || lower.compare(lower.size() - extension.size(), extension.size(), extension))
        return error = "a document of this type is saved as " + WideToUtf8(extension), false;
    // The file can only name a component's document by its path, so one that was never saved could
    // not be found again.
    for (const CComPtr<cComponent>& component : m_Root->Children())
        if (component->Model()->Path().empty())
            return error = "the component " + WideToUtf8(component->Name()) + " has never been saved", false;
    CComPtr<IModelDoc2> keep(this);
    Log(L"Save " + m_Title + L" " + path);
    // The order matters: the save is announced, add-ins then write their streams, streams still
    // open are captured, and only after that are the streams taken for the file.
    Fire(saveAs ? DocEvent::FileSaveAsNotify : DocEvent::FileSaveNotify, {EventText(path)});
    Fire(DocEvent::SaveToStorageNotify);
    m_Storage.CaptureOpen();
    const std::filesystem::path native = PathFromWide(path.c_str());
    // The streams are lent to the file's content and given back, never copied: a scan's stream
    // may be most of the file.
    stDocumentContent content = ContentButStreams();
    content.streams = m_Storage.TakeStored();
    struct stGiveBack
    {
        cThirdPartyStorage& storage;
        stDocumentContent& content;
        // Runs on the failing return as well, so a save that fails does not lose the add-ins'
        // streams.
        ~stGiveBack() { storage.SetStored(std::move(content.streams)); }
    };
    {
        const stGiveBack giveBack{m_Storage, content};
        if (!WriteDocumentFile(native.string(), content, error))
            return false;
    }
    // Made absolute, so that a later change of the working directory does not alter what the path
    // means.
    m_Path = std::filesystem::absolute(native).wstring();
    if (saveAs)
        m_Title = native.filename().wstring();
    m_Modified = false;
    Fire(DocEvent::FileSavePostNotify, {EventText(path)});
    return true;
}

// Fills a new document from what was read. The content's streams are moved out of it, so the
// caller cannot use them afterwards. The component records are not placed here.
bool cModelDoc::LoadContent(stDocumentContent& content, const std::wstring& path, std::string& error)
{
    m_LengthUnit = content.lengthUnit;
    for (const stFeatureRecord& record : content.features)
    {
        // A bad or repeated name is refused rather than replaced, since a replacement would no
        // longer be the name that was saved.
        if (!m_Features.RefusalOf(record.name, nullptr).empty())
            return error = "the feature name '" + WideToUtf8(record.name) + "' is not valid or not unique", false;
        // Built directly and not through AddFeature, so loading leaves no undo step, sends no
        // event and does not mark the document as modified.
        CComPtr<cFeature> feature(new cFeature(this, record.typeName, record.name));
        feature->SetSuppressedDirect(record.suppressed);
        feature->SetHiddenDirect(record.hidden);
        if (record.macro)
            feature->SetMacro(new cMacroFeatureData(*record.macro));
        feature->GeometryBlock() = record.geometry;
        m_Features.Append(feature);
    }
    m_Storage.SetStored(std::move(content.streams));
    // Kept as read, so that blocks the geometry side does not write itself survive the next save.
    m_KeptGeometryBlocks = content.geometryBlocks;
    // Made once the features are in the tree with their geometry blocks in place.
    m_Geometry = m_Application->MakeGeometry(*this);
    if (m_Geometry && !m_Geometry->Load(content.geometryBlocks, error))
        return false;
    // Set last, so a failed load leaves the document without a path.
    m_Path = path;
    return true;
}

void cModelDoc::Close()
{
    if (m_Closed)
        return;
    // Set before the event, so that a sink which closes the document again returns at once.
    m_Closed = true;
    CComPtr<IModelDoc2> keep(this);
    m_View->Close();
    Fire(DocEvent::DestroyNotify);
    // Raised after DestroyNotify, when the sinks have had their last look at the document's parts.
    m_Released = true;
    m_Features.Clear();
    // Recorded changes refer to features too, so the history has to let go of them as well as the
    // tree.
    m_History.Clear();
    m_Selection->Clear();
    // Each component keeps its placed document open; letting go of the children ends that hold.
    m_Root->RemoveChildren();
    m_FeatureManager.Release();
    m_Configuration.Release();
    m_EditedComponent.Release();
    m_Geometry.reset();
}

// ---- IModelDoc2 ----

HRESULT cModelDoc::QueryInterface(REFIID riid, void** out)
{
    // One class serves parts, assemblies and drawings, so the interfaces of the other two kinds
    // are refused here. An add-in can then tell the kind of a document by asking for its
    // interface.
    if ((riid == IID_IPartDoc && m_Type != swDocPART) || (riid == IID_IAssemblyDoc && m_Type != swDocASSEMBLY) ||
        (riid == IID_IDrawingDoc && m_Type != swDocDRAWING))
    {
        if (out)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    return tHostObject::QueryInterface(riid, out);
}

HRESULT cModelDoc::GetType(long* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = m_Type;
    return S_OK;
}

HRESULT cModelDoc::GetTitle(BSTR* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = MakeBstr(m_Title);
    return S_OK;
}

HRESULT cModelDoc::GetPathName(BSTR* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = MakeBstr(m_Path);
    return S_OK;
}

HRESULT cModelDoc::GetNext(IDispatch** retval)
{
    // A closed document has no successor, so a walk over the open documents ends here.
    cModelDoc* next = m_Closed ? nullptr : m_Application->NextDocument(*this);
    return HandOut(next ? next->AsModelDoc() : nullptr, retval);
}

HRESULT cModelDoc::GraphicsRedraw2()
{
    Log(L"IModelDoc2::GraphicsRedraw2");
    if (!m_Closed)
        m_View->Repaint();
    return S_OK;
}

HRESULT cModelDoc::get_ActiveView(IDispatch** retval)
{
    return HandOut(m_Closed ? nullptr : static_cast<IModelView*>(m_View.p), retval);
}

HRESULT cModelDoc::GetFirstModelView(IDispatch** retval) { return get_ActiveView(retval); }

HRESULT cModelDoc::ShowNamedView2(BSTR viewName, long viewId)
{
    Log(L"IModelDoc2::ShowNamedView2(" + TextOf(viewName) + L", " + std::to_wstring(viewId) + L")");
    return m_View->ShowNamedView(TextOf(viewName)) ? S_OK : E_INVALIDARG;
}

HRESULT cModelDoc::ViewZoomtofit2()
{
    Log(L"IModelDoc2::ViewZoomtofit2");
    // The model the host shows and the extent the add-ins gave for what they draw, together.
    std::optional<std::array<double, 6>> box = m_Extent;
    if (iModelDisplay* display = m_Application ? m_Application->ModelDisplay() : nullptr)
        if (const std::optional<std::array<double, 6>> model = display->Box(*this))
        {
            if (!box)
                box = model;
            // The box that holds both: x from -1 to 2 joined with x from 0 to 5 gives -1 to 5. The
            // first three values are the lower corner, the last three the upper one.
            for (int i = 0; i < 3; ++i)
            {
                (*box)[i] = std::min((*box)[i], (*model)[i]);
                (*box)[3 + i] = std::max((*box)[3 + i], (*model)[3 + i]);
            }
        }
    // With nothing to fit, a cube of side 0.1 around the origin is shown.
    m_View->ZoomToFit(box.value_or(std::array<double, 6>{-0.05, -0.05, -0.05, 0.05, 0.05, 0.05}));
    return S_OK;
}

HRESULT cModelDoc::GetActiveConfiguration(IDispatch** retval)
{
    // Made on first use and kept, so that repeated calls hand out the same object. Only an
    // assembly's configuration gets a root component.
    if (!m_Configuration && !m_Closed)
        m_Configuration =
            static_cast<IConfiguration*>(new cConfiguration(m_Type == swDocASSEMBLY ? m_Root.p : nullptr));
    return HandOut(m_Configuration.p, retval);
}

HRESULT cModelDoc::FirstFeature(IDispatch** retval)
{
    // An empty tree hands out null.
    return HandOut(m_Features.Count() ? static_cast<IFeature*>(m_Features.At(0)) : nullptr, retval);
}

HRESULT cModelDoc::GetFeatureCount(long* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = static_cast<long>(m_Features.Count());
    return S_OK;
}

HRESULT cModelDoc::FeatureByPositionReverse(long position, IDispatch** retval)
{
    return HandOut(static_cast<IFeature*>(m_Features.AtReverse(position)), retval);
}

HRESULT cModelDoc::IFeatureByPositionReverse(long position, IFeature** retval)
{
    return HandOut(static_cast<IFeature*>(m_Features.AtReverse(position)), retval);
}

HRESULT cModelDoc::get_SelectionManager(IDispatch** retval)
{
    return HandOut(static_cast<ISelectionMgr*>(m_Selection.p), retval);
}

HRESULT cModelDoc::get_FeatureManager(IDispatch** retval)
{
    // While a component is edited in place, features made through the assembly belong in the
    // component's document.
    if (&EditedDocument() != this)
        return EditedDocument().get_FeatureManager(retval);
    if (!m_FeatureManager && !m_Closed)
        m_FeatureManager = new cFeatureManager(this);
    return HandOut(static_cast<IFeatureManager*>(m_FeatureManager.p), retval);
}

// The document is its own extension object, so both interfaces share one lifetime.
HRESULT cModelDoc::get_Extension(IDispatch** retval) { return HandOut(static_cast<IModelDocExtension*>(this), retval); }

HRESULT cModelDoc::get_SketchManager(IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    if (&EditedDocument() != this)
        return EditedDocument().get_SketchManager(retval);
    // Without a geometry side the call succeeds with a null manager.
    return m_Geometry ? m_Geometry->GetSketchManager(retval) : S_OK;
}

HRESULT cModelDoc::ClearSelection2(VARIANT_BOOL)
{
    // Without an edited component both calls reach this document; the second then finds nothing
    // selected and sends no events.
    EditedDocument().ClearSelection();
    ClearSelection();
    // What the user selected into the shown page's boxes was part of the selection.
    if (cPropertyManagerPage* page = m_Application->Pages().Shown())
        page->EmptySelectionBoxes();
    return S_OK;
}

HRESULT cModelDoc::DeleteSelection(VARIANT_BOOL, VARIANT_BOOL* retval)
{
    // Collected first, because each deletion changes both the selection and the tree that these
    // loops walk.
    std::vector<CComPtr<cFeature>> doomed;
    // An item counts if it is the feature itself or the component it stands for. IsEqualObject
    // compares COM identity, so it does not matter through which interface the object was
    // selected.
    for (const stSelectedItem& item : m_Selection->Items())
        for (const CComPtr<cFeature>& feature : m_Features.All())
            if (item.object.IsEqualObject(static_cast<IFeature*>(feature.p)) ||
                (feature->Component() && item.object.IsEqualObject(feature->Component())))
                doomed.push_back(feature);
    // A feature listed twice, or deleted by a sink meanwhile, is passed over by DeleteFeature.
    for (const CComPtr<cFeature>& feature : doomed)
        DeleteFeature(*feature);
    if (!doomed.empty())
        ClearSelection();
    return Answer(!doomed.empty(), retval);
}

HRESULT cModelDoc::IGet3rdPartyStorage(BSTR streamName, VARIANT_BOOL isStoring, IUnknown** retval)
{
    Log(L"IModelDoc2::IGet3rdPartyStorage(" + TextOf(streamName) + (isStoring ? L", true)" : L", false)"));
    if (m_Closed)
        return retval ? (*retval = nullptr, E_UNEXPECTED) : E_POINTER;
    const HRESULT hr = m_Storage.Open(TextOf(streamName), isStoring != VARIANT_FALSE, retval);
    // A stream opened for storing counts as a change at once, since what the add-in writes into it
    // is not seen here.
    if (SUCCEEDED(hr) && isStoring)
        m_Modified = true;
    return hr;
}

HRESULT cModelDoc::IRelease3rdPartyStorage(BSTR streamName, VARIANT_BOOL* retval)
{
    return Answer(m_Storage.Release(TextOf(streamName)), retval);
}

HRESULT cModelDoc::GetUserUnit(long unitType, IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    // Length is the one kind of unit the document keeps.
    if (unitType != swUserUnitsType_Length)
        return E_INVALIDARG;
    *retval = static_cast<IUserUnit*>(new cUserUnit(m_LengthUnit));
    (*retval)->AddRef();
    return S_OK;
}

HRESULT cModelDoc::SetSaveFlag()
{
    Log(L"IModelDoc2::SetSaveFlag");
    m_Modified = true;
    return S_OK;
}

HRESULT cModelDoc::GetSaveFlag(VARIANT_BOOL* retval) { return Answer(m_Modified, retval); }

HRESULT cModelDoc::EditRebuild3(VARIANT_BOOL* retval) { return Answer(!m_Closed && Rebuild(), retval); }

// The same full rebuild as EditRebuild3; the flag makes no difference.
HRESULT cModelDoc::ForceRebuild3(VARIANT_BOOL, VARIANT_BOOL* retval) { return Answer(!m_Closed && Rebuild(), retval); }

HRESULT cModelDoc::EditUndo2(long steps, VARIANT_BOOL* retval)
{
    // Asking for more steps than there are undoes none of them, so the caller never gets a part of
    // what it asked for.
    if (m_Closed || steps < 1 || static_cast<std::size_t>(steps) > m_History.UndoCount())
        return Answer(false, retval);
    CComPtr<IModelDoc2> keep(this);
    for (long i = 0; i < steps; ++i)
        UndoStep();
    // An add-in undoing its own steps takes back their data itself (a cut's triangles go back
    // into the scan): the Edit menu's Redo must not bring the features back over it.
    m_History.ClearRedo();
    return Answer(true, retval);
}

HRESULT cModelDoc::Save3(long, long* errors, long* warnings, VARIANT_BOOL* retval)
{
    if (warnings)
        *warnings = 0;
    std::string error;
    // A document without a path has never been saved and needs SaveAs4 first.
    const bool ok = !m_Path.empty() && SaveTo(m_Path, false, error);
    if (errors)
        *errors = ok ? 0 : swGenericError;
    return Answer(ok, retval);
}

HRESULT cModelDoc::SaveAs4(BSTR newName, long, long, long* errors, long* warnings, VARIANT_BOOL* retval)
{
    if (warnings)
        *warnings = 0;
    std::string error;
    const bool ok = SaveTo(TextOf(newName), true, error);
    if (errors)
        *errors = ok ? 0 : swGenericError;
    return Answer(ok, retval);
}

HRESULT cModelDoc::CreatePlaneFixed2(const double* p1, const double* p2, const double* p3, VARIANT_BOOL,
                                     IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    if (!p1 || !p2 || !p3)
        return E_POINTER;
    // The plane goes into the document being edited, and it is that document's state that has to
    // be tested, not this one's.
    cModelDoc& target = EditedDocument();
    if (target.m_Closed || !target.m_Geometry)
        return E_UNEXPECTED;
    Log(L"IModelDoc2::CreatePlaneFixed2");
    return HandOut(target.m_Geometry->CreatePlaneFixed(p1, p2, p3).p, retval);
}

HRESULT cModelDoc::InsertAxis2(VARIANT_BOOL, VARIANT_BOOL* retval)
{
    cModelDoc& target = EditedDocument();
    Log(L"IModelDoc2::InsertAxis2");
    return Answer(!target.m_Closed && target.m_Geometry && target.m_Geometry->InsertAxis(), retval);
}

HRESULT cModelDoc::BlankRefGeom()
{
    cModelDoc& target = EditedDocument();
    Log(L"IModelDoc2::BlankRefGeom");
    for (const stSelectedItem& item : target.m_Selection->Items())
    {
        CComQIPtr<IFeature> feature(item.object);
        const long type = item.type;
        // Of the selected features only planes, axes and points are hidden; anything else selected
        // stays as it is.
        if (feature && (type == swSelDATUMPLANES || type == swSelDATUMAXES || type == swSelDATUMPOINTS))
            feature->put_Visible(swVisibilityStateHide);
    }
    return S_OK;
}

HRESULT cModelDoc::InsertPlanarRefSurface(VARIANT_BOOL* retval)
{
    cModelDoc& target = EditedDocument();
    Log(L"IModelDoc2::InsertPlanarRefSurface");
    return Answer(!target.m_Closed && target.m_Geometry && target.m_Geometry->InsertPlanarSurface(), retval);
}

// ---- IModelDocExtension ----

HRESULT cModelDoc::SelectByID2(BSTR name, BSTR type, double, double, double, VARIANT_BOOL append, long mark, IDispatch*,
                               long, VARIANT_BOOL* retval)
{
    // While "Gear-1" is edited in place, "Plane1@Gear-1" is looked up as "Plane1" in that
    // component's document. A name without that ending is looked up in the assembly. The
    // coordinates are not used: the name alone decides.
    std::wstring text = TextOf(name);
    cModelDoc* owner = this;
    if (&EditedDocument() != this)
    {
        BSTR component = nullptr;
        m_EditedComponent->GetSelectByIDString(&component);
        const std::wstring suffix = L"@" + TextOf(component);
        // The text was copied by TextOf, and the BSTR that was handed out has to be freed here.
        SysFreeString(component);
        // Strictly longer, so that something remains to look up once the ending is cut off.
        if (text.size() > suffix.size() && SameFeatureName(text.substr(text.size() - suffix.size()), suffix))
        {
            text.resize(text.size() - suffix.size());
            owner = &EditedDocument();
        }
    }
    return Answer(!m_Closed && owner->SelectByName(text, TextOf(type), append != VARIANT_FALSE, mark), retval);
}

HRESULT cModelDoc::SetGraphicsExtent(IDispatch* lower, IDispatch* upper)
{
    const auto a = cMathPoint::ValueOf(lower);
    const auto b = cMathPoint::ValueOf(upper);
    if (!a || !b)
        return E_INVALIDARG;
    // The two points may be any opposite corners: x values of 2 and 1 are kept as 1 and 2.
    // ViewZoomtofit2 relies on the lower values coming first.
    m_Extent =
        std::array<double, 6>{std::min((*a)[0], (*b)[0]), std::min((*a)[1], (*b)[1]), std::min((*a)[2], (*b)[2]),
                              std::max((*a)[0], (*b)[0]), std::max((*a)[1], (*b)[1]), std::max((*a)[2], (*b)[2])};
    Log(L"IModelDocExtension::SetGraphicsExtent");
    return S_OK;
}

HRESULT cModelDoc::ClearGraphicsExtent()
{
    m_Extent.reset();
    Log(L"IModelDocExtension::ClearGraphicsExtent");
    return S_OK;
}

HRESULT cModelDoc::GetActivePropertyManagerPageName(BSTR* retval)
{
    if (!retval)
        return E_POINTER;
    // The shown page belongs to the active document.
    const cPropertyManagerPage* page =
        m_Application->ActiveDocument() == this ? m_Application->Pages().Shown() : nullptr;
    *retval = MakeBstr(page ? page->Title() : L"");
    return S_OK;
}

// ---- IPartDoc, IAssemblyDoc, IDrawingDoc ----

HRESULT cModelDoc::FeatureByName(BSTR name, IDispatch** retval)
{
    return HandOut(static_cast<IFeature*>(m_Features.Find(TextOf(name))), retval);
}

HRESULT cModelDoc::GetBodies2(long bodyType, VARIANT_BOOL visibleOnly, VARIANT* retval)
{
    if (!retval)
        return E_POINTER;
    // Without a geometry side the caller gets S_OK and an empty VARIANT.
    VariantInit(retval);
    return m_Geometry ? m_Geometry->GetBodies(bodyType, visibleOnly != VARIANT_FALSE, retval) : S_OK;
}

HRESULT cModelDoc::CreateNewBody(IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    return m_Geometry ? m_Geometry->CreateNewBody(retval) : E_NOTIMPL;
}

HRESULT cModelDoc::AddComponent4(BSTR path, BSTR, double x, double y, double z, IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    if (m_Type != swDocASSEMBLY || m_Closed)
        return E_UNEXPECTED;
    CComPtr<IModelDoc2> keep(this);
    // A document that is already open is placed as it is, with its unsaved changes.
    cModelDoc* model = m_Application->FindDocument(TextOf(path));
    if (!model)
    {
        // The placed document is opened as the host opens it, and the assembly stays active.
        std::string error;
        model = m_Application->Open(TextOf(path), error);
        m_Application->Activate(*this);
        // A document that cannot be opened gives S_OK with a null component, so the caller has to
        // look at the pointer.
        if (!model)
            return S_OK;
    }
    // An assembly cannot be a component of itself: the component would keep its own assembly open.
    if (model == this)
        return E_INVALIDARG;
    cComponent* component = AddComponent(*model, stMathTransform::Translation(x, y, z));
    // Add-ins hear of a new component as one that went from suppressed to fully resolved.
    Fire(DocEvent::ComponentStateChangeNotify,
         {EventObject(model->AsModelDoc()), EventLong(swComponentSuppressed), EventLong(swComponentFullyResolved)});
    Fire(DocEvent::ComponentMoveNotify);
    return HandOut(static_cast<IComponent2*>(component), retval);
}

HRESULT cModelDoc::GetEditTarget(IDispatch** retval)
{
    return HandOut(m_Closed ? nullptr : EditedDocument().AsModelDoc(), retval);
}

HRESULT cModelDoc::GetComponents(VARIANT_BOOL topLevelOnly, VARIANT* retval)
{
    if (!retval)
        return E_POINTER;
    std::vector<IDispatch*> components;
    // A work list in place of recursion. It starts at this assembly's root; with topLevelOnly
    // nothing is added, so only the root's children are listed.
    std::vector<const cComponent*> pending{m_Root};
    while (!pending.empty())
    {
        const cComponent* parent = pending.back();
        pending.pop_back();
        for (const CComPtr<cComponent>& child : parent->Children())
        {
            components.push_back(static_cast<IComponent2*>(child.p));
            // This document is not entered again, and nothing more is queued while 1024 roots are
            // waiting.
            if (!topLevelOnly && child->Model() && child->Model() != this && pending.size() < 1024)
                pending.push_back(&child->Model()->RootComponent());
        }
    }
    *retval = MakeDispatchArray(components);
    return S_OK;
}

// No views are kept here, so the walk over a drawing's views ends before it starts.
HRESULT cModelDoc::GetFirstView(IDispatch** retval) { return HandOut(static_cast<IDispatch*>(nullptr), retval); }

HRESULT cModelDoc::FindConnectionPoint(REFIID riid, IConnectionPoint** point)
{
    return m_Events.FindConnectionPoint(riid, point);
}
