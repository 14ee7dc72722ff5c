#pragma once
// The Edit Scan Data page opened through the host's page on a scan of the test part, with the
// page's controls, groups and the scene's clipping box at hand.
#include "tests/zdforsw/scanfeaturetest.h"
#include "tests/zdforsw/shownpageaccess.h"

#include "platform/host/pages/cpagecontrol.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "zdforsw/pages/editscan/cpmpmeshselectionpage.h"

class EditScanPage : public cScanFeatureTest, protected cShownPageAccess
{
protected:
    using tPage = CPMPMeshSelectionPage;

    void SetUp() override
    {
        cScanFeatureTest::SetUp();
        m_Page = m_Addin->FindPage<CPMPMeshSelectionPage>();
        ASSERT_NE(m_Page, nullptr);
    }
    void TearDown() override
    {
        if (m_Host && m_Host->IsShown())
            m_Page->ClosePage();
        cScanFeatureTest::TearDown();
    }
    void Open(ISceneObject* scan)
    {
        m_Page->SetTargetObject(scan, nullptr, L"");
        ASSERT_TRUE(m_Page->Open());
        m_Host = m_App->Pages().Shown();
        ASSERT_NE(m_Host, nullptr);
    }
    cMeshObject* OpenOnGrid(unsigned n)
    {
        cMeshObject* mesh = MakeGridMesh(n, L"Scan");
        Register(mesh, L"Scan", true);
        m_Document->SetSceneObjectFeature(mesh, m_Features[L"Scan"]);
        Open(mesh);
        return mesh;
    }
    cScene::stClippingBox& Box() { return m_Document->GetScene().GetClippingBox(); }
    std::size_t MeshFeatures() const
    {
        std::size_t n = 0;
        for (const CComPtr<cFeature>& feature : m_Part->Features().All())
            n += feature->Name().starts_with(L"Mesh");
        return n;
    }
    std::vector<cMeshObject*> Meshes() const
    {
        std::vector<cMeshObject*> out;
        for (ISceneObject* object : m_Document->GetScene().GetContainer().GetList())
            if (auto* mesh = dynamic_cast<cMeshObject*>(object))
                out.push_back(mesh);
        return out;
    }
    static void SelectTriangles(cMesh& mesh, unsigned first, unsigned last)
    {
        for (unsigned i = first; i < last; ++i)
            mesh.GetTriangle(i)->Select();
    }
    static unsigned SelectedCount(cMesh& mesh)
    {
        unsigned n = 0;
        for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
            n += mesh.GetTriangle(i)->IsSelected();
        return n;
    }
    // The box over x in [lo, hi] of the grid (which lies in 0..n-1 along x and y, z = x / 2).
    void SetBoxOverX(float lo, float hi)
    {
        Box().frame.SetIdentity();
        Box().frame.SetTranslation(0.5 * (lo + hi), 50, 25);
        Box().halfExtents[0] = 0.5 * (hi - lo);
        Box().halfExtents[1] = Box().halfExtents[2] = 100;
        Box().Enable(tPage::kBoxPickIdBase);
    }

    tPage* m_Page = nullptr;
};
