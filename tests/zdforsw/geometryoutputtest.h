#pragma once
// A part with its OCCT geometry, open in a host with the add-in loaded, for the code that turns
// the system's results into host reference geometry, sketches and bodies; and the host-side
// checks those tests share.
#include "tests/zdforsw/addintest.h"

#include <string>
#include <vector>

#include "platform/host/features/cfeature.h"
#include "platform/host/geometry/document/cpartgeometry.h"
#include "platform/host/geometry/reference/crefplane.h"

class cGeometryOutputTest : public cAddInTest
{
protected:
    void SetUp() override
    {
        cAddInTest::SetUp();
        InstallPartGeometry(*m_App);
        m_Addin = LoadThroughHost();
        ASSERT_NE(m_Addin, nullptr);
        m_Part = NewPart();
        ASSERT_NE(cPartGeometry::Of(*m_Part), nullptr);
    }

    CComPtr<ISldWorks> App() const { return CComPtr<ISldWorks>(m_App.p); }
    cPartGeometry& Geometry(cModelDoc* part = nullptr) { return *cPartGeometry::Of(part ? *part : *m_Part); }

    // The part's features of a host type, in tree order.
    static std::vector<cFeature*> FeaturesOfType(cModelDoc& part, const std::wstring& type)
    {
        std::vector<cFeature*> found;
        for (const CComPtr<cFeature>& feature : part.Features().All())
            if (feature->TypeName() == type)
                found.push_back(feature);
        return found;
    }

    // An assembly that shows the part twice (the second at (0.1, 0, 0)) and edits it in context
    // through the component shown at `placement`, the last one met.
    cModelDoc* AssemblyEditingPart(const stMathTransform& placement)
    {
        std::string error;
        EXPECT_TRUE(m_Part->SaveTo(PathOf("plate.sldprt"), true, error)) << error;
        cModelDoc* assembly = m_App->NewDocument(kAssemblyTemplate, error);
        EXPECT_NE(assembly, nullptr) << error;
        m_Assembly = assembly;
        assembly->AddComponent(*m_Part, stMathTransform::Translation(0.1, 0, 0));
        m_Edited = assembly->AddComponent(*m_Part, placement);
        assembly->EditInContext(m_Edited);
        return assembly;
    }

    CZDForSW* m_Addin = nullptr;
    cModelDoc* m_Part = nullptr;
    cModelDoc* m_Assembly = nullptr;
    cComponent* m_Edited = nullptr;
};
