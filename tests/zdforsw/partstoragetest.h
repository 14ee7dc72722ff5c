/*
 * Runs tests against a part whose scene objects each hang on a host macro feature, and takes that
 * part through save, close and reopen. Setup loads the add-in, forces a global application switch
 * on and opens a new part; teardown puts the switch back. The helpers reach the scene through the
 * add-in's controller for the current part, so they follow the part when a reopen replaces it. A
 * test usually adds objects, calls SaveAs with PartPath, then reopens the part or rewrites its
 * file before checking titles, streams or logged messages.
 */
#pragma once
// A part with the add-in's scan data, saved, closed and opened again through the host stand-in,
// for the storage, backup and document-event tests.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/documents/cdocumentfile.h"
#include "platform/mfc/messagebox.h"
#include "tests/sceneobjects/sceneobjectbuilders.h"
#include "tests/zdforsw/addintest.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/swdocument/chostscenefeature.h"

class cPartStorageTest : public cAddInTest
{
protected:
    void SetUp() override
    {
        cAddInTest::SetUp();
        m_Addin = LoadThroughHost();
        ASSERT_NE(m_Addin, nullptr);
        // The switch belongs to the global theApp and outlives the fixture, so its value is kept
        // before it is overwritten.
        m_SavedBackupSwitch = theApp.m_SaveExternalFiles;
        theApp.m_SaveExternalFiles = true;
        m_Part = NewPart();
    }
    void TearDown() override
    {
        theApp.m_SaveExternalFiles = m_SavedBackupSwitch;
        cAddInTest::TearDown();
    }

    // Looked up on each call, never cached: CloseAndReopen changes m_Part, and a stored controller
    // would still belong to the closed document.
    CSwDocument* Controller() const { return m_Addin->FindDocument(static_cast<IModelDoc2*>(m_Part)); }
    cScene& Scene() const { return Controller()->GetScene(); }

    // Adds the object to the part's scene with its macro feature (made by make) linked to it.
    template <typename Make>
    CComPtr<IFeature> AddWithFeature(ISceneObject* object, Make&& make)
    {
        // The object joins the scene before its feature is made, and the link comes last because
        // it wraps the finished feature.
        EXPECT_TRUE(Scene().AddObject(object));
        CComPtr<IFeature> feature = make(*Controller(), object);
        EXPECT_TRUE(feature);
        Scene().SetFeature(object, std::make_shared<cHostSceneFeature>(feature));
        return feature;
    }
    CComPtr<IFeature> AddMesh(const wchar_t* name)
    {
        return AddWithFeature(MakeGridMesh(3, name), [&](CSwDocument& document, ISceneObject* object) {
            return document.CreateMeshMacroFeature(object, name);
        });
    }
    // A mesh, a point cloud, a cross-section and a freeform surface, each with its feature.
    void AddOneOfEachKind()
    {
        AddMesh(L"Scan1");
        AddWithFeature(sceneobjectstest::MakeCloud(50), [](CSwDocument& document, ISceneObject* object) {
            return document.CreatePointCloudMacroFeature(object);
        });
        AddWithFeature(sceneobjectstest::MakeSectionSketch(L"Section"),
                       [](CSwDocument& document, ISceneObject* object) {
                           return document.CreateCrossSectionMacroFeature(object);
                       });
        AddWithFeature(
            sceneobjectstest::MakeSymmetricSurface(L"Surface"),
            [](CSwDocument& document, ISceneObject* object) { return document.CreateSubDMacroFeature(object); });
    }

    std::filesystem::path PartPath() const { return m_Folder.Path("part.SLDPRT"); }
    std::filesystem::path BackupPath(const std::string& title) const
    {
        // The prefix matches part.SLDPRT in the same folder. The title is widened char by char, so
        // only plain ASCII titles come out right.
        const std::wstring start = m_Folder.Path("part_").wstring();
        return CSwDocument::UniqueBackupFileName(start, std::wstring(title.begin(), title.end()));
    }
    std::filesystem::path SectionsBackupPath() const
    {
        return CSwDocument::CrossSectionsBackupFileName(m_Folder.Path("part_").wstring());
    }
    void SaveAs(const std::filesystem::path& path)
    {
        std::string error;
        ASSERT_TRUE(m_Part->SaveTo(path.wstring(), true, error)) << error;
    }
    void Save()
    {
        std::string error;
        ASSERT_TRUE(m_Part->SaveTo(m_Part->Path(), false, error)) << error;
    }
    void CloseAndReopen()
    {
        // Copied before the close, since the path is needed after the document is gone.
        const std::wstring path = m_Part->Path();
        m_App->Close(*m_Part);
        std::string error;
        m_Part = m_App->Open(path, error);
        ASSERT_NE(m_Part, nullptr) << error;
        ASSERT_NE(Controller(), nullptr);
    }
    // The part's file on disk with its add-in storage streams replaced.
    void RewriteStoredStreams(const std::map<std::wstring, tByteBlock>& streams)
    {
        std::string error;
        std::optional<stDocumentContent> content = ReadDocumentFile(PartPath().string(), error);
        ASSERT_TRUE(content) << error;
        // Replaces the whole map: streams left out of the argument vanish, while the rest of the
        // file's content is written back as read. The part must already be saved at PartPath.
        content->streams = streams;
        ASSERT_TRUE(WriteDocumentFile(PartPath().string(), *content, error)) << error;
    }
    // Null when the part holds no such stream. The pointer refers into the current part's storage,
    // so fetch it again after CloseAndReopen.
    const tByteBlock* StoredStream() const
    {
        const auto& stored = m_Part->Storage().Stored();
        const auto found = stored.find(L"HalvenorDataFile");
        return found == stored.end() ? nullptr : &found->second;
    }
    std::vector<std::wstring> Titles() const
    {
        std::vector<std::wstring> titles;
        for (ISceneObject* object : Scene().GetContainer().GetList())
            titles.push_back(object->GetTitle());
        return titles;
    }
    std::size_t MessagesShown(const std::wstring& text) const
    {
        // Counts by the logged call's text: for "Done" it looks for "SendMsgToUser2(Done, 0, 0)",
        // so a message sent with other arguments is not counted.
        return m_App->Log().Count(L"SendMsgToUser2(" + text + L", 0, 0)");
    }

    CZDForSW* m_Addin = nullptr;
    cModelDoc* m_Part = nullptr;
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so this default is what gets
    // written back if the add-in fails to load.
    bool m_SavedBackupSwitch = true;
};
