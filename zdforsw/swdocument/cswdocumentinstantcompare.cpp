// The document's instant compare: the shown scan meshes of a part coloured by their deviation
// from the part's visible bodies, and their own colours given back when the compare ends. A scan
// whose feature is hidden or suppressed is not coloured, whatever its own flag says.
#include <memory>
#include <vector>

#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/system/processorcount.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "render/getorcreateproperty.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostarrays.h"
#include "zdforsw/swdocument/hostbodymeshes.h"
#include "zdforsw/swdocument/instantcompare.h"

namespace
{
constexpr float kCellTolerance = 0.0005f;
constexpr int kSearchDepth = 10;
constexpr float kNoWelding = -1.0f;

// One scan to colour, with the transform applied to its vertices before they are measured. The
// object pointer is borrowed from the scene.
struct stComparedMesh
{
    tMatrix34d placement;
    cMeshObject* object = nullptr;
};
} // namespace

// The colours are worked out on transformed copies of the scans' vertices, against a temporary
// mesh of the bodies, and then copied back. False means that the compare is off or the document is
// no part; with nothing to compare the answer is still true and the scans are left as they are.
bool CSwDocument::InstantCompare()
{
    CComQIPtr<IPartDoc> part(m_iModel);
    if (!IsInstantCompareOn() || !part)
        return false;

    auto cad = std::make_unique<cMeshObject>(ProcessorCount);
    cMesh& cadMesh = *cad->GetMesh();
    CComVariant bodies;
    // VARIANT_TRUE asks for visible bodies only, so a hidden body takes no part in the deviation.
    part->GetBodies2(swAllBodies, VARIANT_TRUE, &bodies);
    for (const CComPtr<IBody2>& body : ReadBodyArray(bodies))
        AddBodyFacesToMesh(body, tMatrix34d(), cadMesh, kNoWelding, 1.0f);
    cadMesh.FinishMesh(true);
    if (cadMesh.GetTriangleCount() == 0)
        return true;

    std::vector<stSceneObjectLocation> entries;
    GetShownSceneObjects(entries);
    std::vector<stComparedMesh> compared;
    std::size_t vertexTotal = 0;
    for (const stSceneObjectLocation& entry : entries)
        if (auto* mesh = dynamic_cast<cMeshObject*>(entry.object); mesh && mesh->IsVisible() && mesh->GetMesh())
        {
            compared.push_back({entry.location, mesh});
            vertexTotal += mesh->GetMesh()->GetVertexCount();
        }
    if (compared.empty())
        return true;

    // The evaluator is attached to cad, which is local to this call, so the pointer must not be
    // kept beyond it.
    auto* evaluator =
        dynamic_cast<cPointEvaluator*>(cPointEvaluator::GetOrAttach(*cad, cPointEvaluator::GetPropertyName()));
    if (!evaluator)
        return true;
    evaluator->Evaluate(cadMesh, kCellTolerance, false, kSearchDepth);
    evaluator->GetTree().SwapFlag(true);

    // One flat list in the order of compared: with scans of 3 and 5 vertices, copies 0 to 2 belong
    // to the first and 3 to 7 to the second. The copying back relies on this order and on vertex
    // counts that do not change in between.
    std::vector<tVertex<float>> copies;
    copies.reserve(vertexTotal);
    for (const stComparedMesh& c : compared)
    {
        const cVertexChunkView vertices(*c.object->GetMesh()->GetVertexContainer());
        for (unsigned i = 0, n = vertices.GetCount(); i < n; ++i)
            copies.emplace_back(c.placement.TransformPoint(vertices[i].GetPosition()));
    }
    ColourPointsByInstantCompare(*evaluator, theApp.m_ColourScheme, m_dInstantCompareTolerance, copies, ProcessorCount);

    std::size_t next = 0;
    for (const stComparedMesh& c : compared)
    {
        cMesh& mesh = *c.object->GetMesh();
        // The scan's own colours are kept before the loop below overwrites them;
        // SetInstantCompare(false) restores them from this property.
        if (auto* kept = GetOrCreateProperty<cInstantCompareColours>(c.object, cInstantCompareColours::kPropertyName))
            kept->GetKeeper().Keep(mesh);
        const cVertexChunkView vertices(*mesh.GetVertexContainer());
        for (unsigned i = 0, n = vertices.GetCount(); i < n; ++i, ++next)
        {
            // Only the colour is copied back: the copies hold transformed positions, and writing
            // those would move the scan.
            vertices[i].red = copies[next].red;
            vertices[i].green = copies[next].green;
            vertices[i].blue = copies[next].blue;
        }
        c.object->InvalidateStatus();
        c.object->HasSelection();
    }
    return true;
}

// Switching on just sets the flag, and InstantCompare does the colouring. Switching off gives the
// colours back here.
void CSwDocument::SetInstantCompare(bool on)
{
    m_bInstantCompare = on ? 1 : 0;
    if (on)
        return;
    std::vector<stSceneObjectLocation> entries;
    // Not limited to the shown objects that InstantCompare colours: a scan hidden since then still
    // has its compare colours to lose.
    GetAllSceneObjects(entries);
    for (const stSceneObjectLocation& entry : entries)
    {
        auto* mesh = dynamic_cast<cMeshObject*>(entry.object);
        auto* kept =
            mesh ? dynamic_cast<cInstantCompareColours*>(mesh->GetProperty(cInstantCompareColours::kPropertyName))
                 : nullptr;
        if (!kept)
            continue;
        // Restored first, because the property holds the kept colours and kept must not be used
        // once it is removed.
        kept->GetKeeper().Restore(*mesh->GetMesh());
        mesh->RemoveProperty(cInstantCompareColours::kPropertyName);
        mesh->InvalidateStatus();
    }
}
