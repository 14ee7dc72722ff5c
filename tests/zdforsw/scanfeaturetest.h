#pragma once
// The add-in loaded with a new part open, and helpers that put scans and cross-sections into its
// scene, each with its macro feature, and select features by name the way the user does.
#include "tests/zdforsw/addintest.h"

#include <map>
#include <string>

#include "platform/host/features/cmacrofeaturedata.h"
#include "platform/host/geometry/document/cpartgeometry.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "tests/sceneobjects/sceneobjectbuilders.h"
#include "tests/streams/scenebuilders.h"
#include "zdforsw/swdocument/cswdocument.h"

class cScanFeatureTest : public cGeometryPartTest
{
protected:
    // A mesh (or point cloud, or section) with its macro feature named `name`, shown or hidden.
    cMeshObject* AddMesh(const wchar_t* name, bool shown)
    {
        cMeshObject* mesh = MakeGridMesh(2, name);
        Register(mesh, name, shown);
        return mesh;
    }
    cVectorPointCloudObject* AddCloud(const wchar_t* name, bool shown)
    {
        cVectorPointCloudObject* cloud = MakeCloud(8, false, false);
        Register(cloud, name, shown);
        return cloud;
    }
    ZD_SketchObject* AddSection(const wchar_t* name, bool shown)
    {
        ZD_SketchObject* section = sceneobjectstest::MakeSectionSketch(name);
        Register(section, name, shown);
        return section;
    }
    void Register(ISceneObject* object, const wchar_t* name, bool shown)
    {
        EXPECT_TRUE(m_Document->GetScene().AddObject(object));
        object->SetVisible(shown);
        m_Features[name] = m_Document->CreateMeshMacroFeature(object, name);
        EXPECT_TRUE(m_Features[name]);
    }
    void Select(std::initializer_list<const wchar_t*> names)
    {
        m_Part->ClearSelection();
        for (const wchar_t* name : names)
            ASSERT_TRUE(m_Part->SelectByName(name, L"", true, 0));
    }
    std::vector<std::wstring> IconsOf(const wchar_t* feature) const
    {
        return m_Part->Features().Find(feature)->Macro()->Definition().iconFiles;
    }
    long State(HRESULT (CZDForSW::*update)(long*))
    {
        long status = -1;
        EXPECT_EQ((m_Addin->*update)(&status), S_OK);
        return status;
    }
    std::size_t LogCount(const wchar_t* entry) const { return m_App->Log().Count(entry); }

    std::map<std::wstring, CComPtr<IFeature>> m_Features;
};
