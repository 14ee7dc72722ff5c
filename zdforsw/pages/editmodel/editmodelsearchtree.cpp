// The Edit Model page's closest-point search tree over its reference meshes, built on a worker
// thread of its own. The tree's ready flag is the hand-over: 0 from before the worker starts until
// the worker's last step. Every user waits for it in 20 ms polls and then joins the worker, so a
// tree never goes while it is being built and no wait outlasts the build.
#include <chrono>
#include <new>
#include <system_error>

#include "appkernel/core/spatial/cmeshsearchtree.h"
#include "scene/cmeshobject.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

namespace
{
constexpr std::chrono::milliseconds kSearchTreePoll{20};
constexpr float kSearchTreeCellSize = 0.0005f;
constexpr int kSearchTreeDepth = 10;
} // namespace

std::uint32_t CPMPEditModelPage::SearchTreeWorker(cMeshSearchTree* tree)
{
    try
    {
        tree->Build(false, kSearchTreeCellSize, kSearchTreeDepth);
    }
    catch (const std::bad_alloc&)
    {
        // A scan too large for memory leaves an empty tree: snapping and colours find nothing,
        // and nobody waits for ever.
        tree->Reset();
    }
    tree->SwapFlag(true);
    return 0;
}

cMeshSearchTree* CPMPEditModelPage::GetReadySearchTree()
{
    if (!m_pSearchTree)
        return nullptr;
    while (!m_pSearchTree->IsReady())
        std::this_thread::sleep_for(kSearchTreePoll);
    if (m_SearchTreeWorker.joinable())
        m_SearchTreeWorker.join();
    return m_pSearchTree.get();
}

void CPMPEditModelPage::ReleaseSearchTree()
{
    if (!m_pSearchTree)
        return;
    // The tree is thrown away: its build may leave the octree empty.
    m_pSearchTree->RequestStop();
    GetReadySearchTree();
    m_pSearchTree.reset();
}

std::vector<cMesh*> CPMPEditModelPage::GetSearchedMeshes() const
{
    std::vector<cMesh*> meshes;
    for (const stSceneObjectLocation& entry : m_ReferenceMeshes)
    {
        auto* object = dynamic_cast<cMeshObject*>(entry.object);
        if (!object || !object->GetMesh())
            continue;
        if (m_bIgnoreTransparent > 0 && object->GetDrawOptions()->IsTransparent())
            continue;
        meshes.push_back(object->GetMesh());
    }
    return meshes;
}

void CPMPEditModelPage::RebuildSearchTree()
{
    ReleaseSearchTree();
    auto tree = std::make_unique<cMeshSearchTree>();
    tree->GetMeshes() = GetSearchedMeshes();
    if (tree->GetMeshes().empty())
        return;
    // The boxes are brought up to date here, on the thread that edits the meshes.
    for (cMesh* mesh : tree->GetMeshes())
        mesh->GetBoundingBox();
    tree->SwapFlag(false);
    tree->ClearStop();
    m_pSearchTree = std::move(tree);
    try
    {
        m_SearchTreeWorker = std::jthread(&CPMPEditModelPage::SearchTreeWorker, m_pSearchTree.get());
    }
    catch (const std::system_error&)
    {
        // Without a thread the tree is built here; it is ready when the call returns.
        SearchTreeWorker(m_pSearchTree.get());
    }
}

void CPMPEditModelPage::ResetDocument()
{
    IZDPage::ResetDocument();
    ReleaseSearchTree();
}
