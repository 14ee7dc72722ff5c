// The session's actions on the selection and the feature tree: selecting by name, renaming,
// deleting, suppressing, hiding, editing features, rebuilds, and the tree printed.
#include "platform/host/features/cfeature.h"
#include "platform/host/features/cmacrofeaturedata.h"
#include "platform/host/geometry/document/cpartgeometry.h"
#include "platform/host/geometry/sketches/csketch.h"
#include "platform/host/script/chostsession.h"
#include "platform/host/script/scriptvalues.h"
#include "platform/host/selection/cselectionmgr.h"
#include "platform/win32/textconvert.h"

namespace
{

std::string Narrow(const std::wstring& text) { return WideToUtf8(text); }

// A sketch's counts, then each segment with the points it runs through, in model coordinates.
void PrintSketchContents(std::ostream& out, const cSketch& sketch)
{
    // Indexed by the segment's kind, so the order here must match the order of that enum, and a
    // new kind needs its word added in the same place.
    static const char* const kinds[] = {"line", "centreline", "arc", "circle", "ellipse", "spline"};
    out << "sketch: " << Narrow(sketch.Name()) << " points: " << sketch.Points().size()
        << " segments: " << sketch.Segments().size() << " relations: " << sketch.RelationCount() << "\n";
    // Points are kept in the sketch's own coordinates. Transformed returns a moved copy, so
    // printing leaves the sketch as it was.
    const gp_Trsf toModel = sketch.ToModel();
    for (const CComPtr<cSketchSegment>& segment : sketch.Segments())
    {
        out << "segment: " << Narrow(segment->Name()) << " " << kinds[static_cast<int>(segment->Kind())] << " through:";
        // A blank before the first point and a comma before the others give "through: 0 0 0, 1 0
        // 0".
        const char* separator = " ";
        for (const CComPtr<cSketchPoint>& point : segment->Points())
        {
            const gp_Pnt p = point->Position().Transformed(toModel);
            out << separator << p.X() << " " << p.Y() << " " << p.Z();
            separator = ", ";
        }
        out << "\n";
    }
}

} // namespace

void cHostSession::PrintSelection(cModelDoc& document)
{
    const std::vector<stSelectedItem>& items = document.Selection().Items();
    m_Out << "selection count: " << items.size() << "\n";
    for (const stSelectedItem& item : items)
    {
        // The query gives null for a selected object that is no feature, such as a face. The cast
        // below it relies on IFeature being implemented in the host by cFeature alone.
        CComQIPtr<IFeature> feature(item.object.p);
        m_Out << "selected: " << (feature ? Narrow(static_cast<cFeature*>(feature.p)->Name()) : "(not a feature)")
              << "\n";
    }
}

// Prints the features in tree order, each with its state on one line and a sketch's contents
// beneath it, then the components.
void cHostSession::PrintTree(const cModelDoc& document)
{
    // The const is cast away only to reach the feature list and the root component; nothing is
    // changed through it here.
    cModelDoc& doc = const_cast<cModelDoc&>(document);
    m_Out << "document: " << Narrow(document.Title()) << "\n";
    m_Out << "features: " << doc.Features().Count() << "\n";
    for (const CComPtr<cFeature>& feature : doc.Features().All())
    {
        m_Out << "feature: " << Narrow(feature->Name()) << " (" << Narrow(feature->TypeName()) << ")";
        if (feature->Suppressed())
            m_Out << " suppressed";
        if (feature->Hidden())
            m_Out << " hidden";
        // An add-in's feature shows that what it stands for is hidden by its icons alone.
        if (const cMacroFeatureData* macro = feature->Macro();
            macro && !macro->Definition().iconFiles.empty() &&
            macro->Definition().iconFiles.front().find(L"_hidden") != std::wstring::npos)
            m_Out << " hidden-icon";
        if (!feature->RebuildError().empty())
            m_Out << " error: " << Narrow(feature->RebuildError());
        m_Out << "\n";
        // Gives null for a feature that isn't a sketch, so only sketches get the extra lines.
        if (const cSketch* sketch = cSketch::FromInterface(feature->Specific()))
            PrintSketchContents(m_Out, *sketch);
    }
    for (const CComPtr<cComponent>& component : doc.RootComponent().Children())
    {
        // Elements 9 to 11 of the placement's array are its translation; the nine before them are
        // the rotation, which isn't printed.
        const auto& t = component->Placement().data;
        m_Out << "component: " << Narrow(component->Name()) << " at " << t[9] << " " << t[10] << " " << t[11];
        if (component->Hidden())
            m_Out << " hidden";
        if (component->Suppressed())
            m_Out << " suppressed";
        m_Out << "\n";
    }
}

// Finds a feature of the active document by name and hands back both. On null, error says whether
// the document or the feature was lacking, and document may be set even so, which is why callers
// test the feature.
cFeature* cHostSession::FeatureNamed(const std::string& name, cModelDoc*& document, std::string& error) const
{
    document = Active(error);
    if (!document)
        return nullptr;
    cFeature* feature = document->Features().Find(Utf8ToWide(name));
    if (!feature)
        Fail(error, "no feature " + name);
    return feature;
}

// Serves select and select-append: only the latter keeps what is selected already.
bool cHostSession::Select(const tWords& w, std::string& error)
{
    const std::size_t n = w.size();
    if (n != 2 && n != 3)
        return WrongArguments(error, w[0]);
    cModelDoc* document = Active(error);
    if (!document)
        return false;
    if (!document->SelectByName(Utf8ToWide(w[1]), n == 3 ? Utf8ToWide(w[2]) : L"", w[0] == "select-append", 0))
        return Fail(error, "nothing named " + w[1] + " to select");
    // The count is read after selecting, so for select-append it includes the items selected
    // earlier.
    m_Out << "selected: " << w[1] << "\nselection count: " << document->Selection().Items().size() << "\n";
    return true;
}

bool cHostSession::ClearSelection(const tWords& w, std::string& error)
{
    if (w.size() != 1)
        return WrongArguments(error, w[0]);
    cModelDoc* document = Active(error);
    if (!document)
        return false;
    document->ClearSelection();
    m_Out << "selection count: 0\n";
    return true;
}

bool cHostSession::Selection(const tWords& w, std::string& error)
{
    if (w.size() != 1)
        return WrongArguments(error, w[0]);
    cModelDoc* document = Active(error);
    if (!document)
        return false;
    PrintSelection(*document);
    return true;
}

// Renames a feature of the active document, leaving it to the document to accept or refuse the new
// name.
bool cHostSession::Rename(const tWords& w, std::string& error)
{
    if (w.size() != 3)
        return WrongArguments(error, w[0]);
    cModelDoc* document = nullptr;
    // A counted reference, so the feature stays alive until the end of the command whatever the
    // document does with it.
    const CComPtr<cFeature> feature = FeatureNamed(w[1], document, error);
    if (!feature)
        return false;
    // An empty string means the rename was done; otherwise the text is the reason for refusing.
    const std::wstring refusal = document->RenameFeature(*feature, Utf8ToWide(w[2]));
    if (!refusal.empty())
        return Fail(error, "cannot rename " + w[1] + ": " + Narrow(refusal));
    m_Out << "renamed: " << w[1] << " -> " << w[2] << "\n";
    return true;
}

bool cHostSession::Delete(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    cModelDoc* document = nullptr;
    // The reference outlives DeleteFeature, so the object isn't destroyed while the document is
    // still working on it.
    const CComPtr<cFeature> feature = FeatureNamed(w[1], document, error);
    if (!feature)
        return false;
    const cPartGeometry* part = cPartGeometry::Of(*document);
    // Asked before the deletion, while the sketch can still be the active one. The test for an
    // active sketch comes first because a feature that isn't a sketch gives null, which would
    // equal the null of no active sketch.
    if (part && part->Sketches().Active() && cSketch::FromInterface(feature->Specific()) == part->Sketches().Active())
        m_Out << "sketch closed: " << w[1] << "\n";
    document->DeleteFeature(*feature);
    m_Out << "deleted: " << w[1] << "\n";
    return true;
}

// Serves both directions: any first word other than "suppress" unsuppresses.
bool cHostSession::Suppress(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    cModelDoc* document = nullptr;
    const CComPtr<cFeature> feature = FeatureNamed(w[1], document, error);
    if (!feature)
        return false;
    VARIANT_BOOL done = VARIANT_FALSE;
    feature->SetSuppression2(w[0] == "suppress" ? swSuppressFeature : swUnSuppressFeature, 0, VARIANT{}, &done);
    // The action's own word is turned into the result, so "suppress" prints "suppressed:".
    m_Out << w[0] << "ed: " << w[1] << "\n";
    return true;
}

bool cHostSession::HideShow(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    cModelDoc* document = nullptr;
    const CComPtr<cFeature> feature = FeatureNamed(w[1], document, error);
    if (!feature)
        return false;
    // One method for both actions; any first word other than "hide" shows the feature.
    const bool hide = w[0] == "hide";
    feature->put_Visible(hide ? swVisibilityStateHide : swVisibilityStateShown);
    m_Out << (hide ? "hidden: " : "visible: ") << w[1] << "\n";
    return true;
}

// Asks the document to edit the feature, and looks for the reason only once it has refused.
bool cHostSession::Edit(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    cModelDoc* document = nullptr;
    const CComPtr<cFeature> feature = FeatureNamed(w[1], document, error);
    if (!feature)
        return false;
    if (!document->EditFeature(*feature))
    {
        // The host opens one sketch at a time: a sketch feature is refused while a sketch is open.
        cPartGeometry* part = cPartGeometry::Of(*document);
        // Null when the document isn't a part or no sketch is open. Both tests below check it
        // first, so a refused feature that isn't a sketch falls through to the general message.
        const cSketch* open = part ? part->Sketches().Active() : nullptr;
        const cSketch* edited = cSketch::FromInterface(feature->Specific());
        if (open && edited == open)
            return Fail(error, "the sketch " + w[1] + " is open already");
        if (open && edited)
            return Fail(error, "another sketch (" + WideToUtf8(open->Name()) +
                                   ") is open: exit-sketch before editing " + w[1]);
        return Fail(error, "the feature " + w[1] + " cannot be edited");
    }
    m_Out << "edited: " << w[1] << "\n";
    return true;
}

// Prints the outcome in both cases, but a rebuild with errors also fails the command.
bool cHostSession::Rebuild(const tWords& w, std::string& error)
{
    if (w.size() != 1)
        return WrongArguments(error, w[0]);
    cModelDoc* document = Active(error);
    if (!document)
        return false;
    const bool ok = document->Rebuild();
    m_Out << "rebuild: " << (ok ? "ok" : "errors") << "\n";
    if (!ok)
    {
        // Each feature with an error replaces the text of the one before, so the message names the
        // last one in the tree. The tree command shows them all.
        for (const CComPtr<cFeature>& feature : document->Features().All())
            if (!feature->RebuildError().empty())
                error = Narrow(feature->Name()) + ": " + Narrow(feature->RebuildError());
        return false;
    }
    return true;
}

bool cHostSession::Tree(const tWords& w, std::string& error)
{
    if (w.size() != 1)
        return WrongArguments(error, w[0]);
    cModelDoc* document = Active(error);
    if (!document)
        return false;
    PrintTree(*document);
    return true;
}
