// A backup file imported into another part as new data: its meshes, cross-sections and freeform
// surfaces and point clouds with new macro features, new identifiers and the names they were saved with.
#include "tests/zdforsw/partstoragetest.h"

#include <algorithm>
#include <set>

#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "tests/support/testdata.h"

namespace
{

class BackupImportTest : public cPartStorageTest
{
protected:
    // The backups of a saved part with one object of each kind, and a new part to import into.
    void SetUp() override
    {
        cPartStorageTest::SetUp();
        AddOneOfEachKind();
        SaveAs(PartPath());
        m_Part = NewPart();
        ASSERT_NE(Controller(), nullptr);
    }
    bool Import(const std::filesystem::path& path) { return Controller()->ImportFile(path.wstring(), false, false); }
    std::vector<std::wstring> FeatureNames() const
    {
        std::vector<std::wstring> names;
        for (const CComPtr<cFeature>& feature : m_Part->Features().All())
            if (feature->Macro())
                names.push_back(feature->Name());
        return names;
    }
};

TEST_F(BackupImportTest, EachKindComesInWithANewFeatureAndANewIdentifierEveryTime)
{
    ASSERT_TRUE(Import(BackupPath("Scan1")));
    ASSERT_TRUE(Import(BackupPath("Scan1")));
    const std::filesystem::path upper = m_Folder.Path("SECTIONS.HVN");
    std::filesystem::copy_file(SectionsBackupPath(), upper);
    ASSERT_TRUE(Import(upper));
    ASSERT_TRUE(Import(BackupPath("Quad Surface1")));

    std::set<std::wstring> identifiers;
    for (ISceneObject* object : Scene().GetContainer().GetList())
        identifiers.insert(cScene::GuidToString(*object->GetGUID()));
    EXPECT_EQ(identifiers.size(), 4u);
    ASSERT_EQ(FeatureNames().size(), 4u);
    // Each is named as it was saved; a name the tree holds already is numbered by the host.
    EXPECT_EQ(FeatureNames()[0], L"Scan1");
    EXPECT_NE(FeatureNames()[1], FeatureNames()[0]);
    EXPECT_EQ(FeatureNames()[1].rfind(L"Scan1", 0), 0u);
    EXPECT_EQ(FeatureNames()[2], L"Cross-Section1");
    EXPECT_EQ(FeatureNames()[3], L"Quad Surface1");
    for (ISceneObject* object : Scene().GetContainer().GetList())
        EXPECT_NE(std::find(FeatureNames().begin(), FeatureNames().end(), std::wstring(object->GetTitle())),
                  FeatureNames().end());
    for (ISceneObject* object : Scene().GetContainer().GetList())
        EXPECT_NE(Scene().GetFeature(object), nullptr);
}

TEST_F(BackupImportTest, APointCloudComesInAsACloudUnderItsName)
{
    ASSERT_TRUE(Import(BackupPath("Point Cloud1")));
    ASSERT_EQ(Scene().GetObjectCount(), 1u);
    auto* cloud = dynamic_cast<cVectorPointCloudObject*>(Scene().GetContainer().GetList().front());
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->GetCloud()->GetCount(), 50u);
    EXPECT_EQ(FeatureNames(), std::vector<std::wstring>{L"Point Cloud1"});
}

// Each refusal names the file with the scene reader's reason.
TEST_F(BackupImportTest, ADamagedFileImportsNothing)
{
    const std::filesystem::path cut = m_Folder.Path("cut.hvn");
    std::filesystem::copy_file(BackupPath("Scan1"), cut);
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 3);
    Answer(IDOK);
    EXPECT_FALSE(Import(cut));
    EXPECT_EQ(m_Answers.Shown().back().text,
              L"cut.hvn cannot be imported: damaged scene: a record or the record table could not be read.");
    Answer(IDOK);
    EXPECT_FALSE(Import(m_Folder.Path("missing.hvn")));
    EXPECT_EQ(m_Answers.Shown().back().text, L"missing.hvn cannot be imported: cannot open the file.");
    EXPECT_EQ(Scene().GetObjectCount(), 0u);
    EXPECT_TRUE(FeatureNames().empty());
}

// The objects before the damage come in, and the user is told the file was damaged: the rest of
// the file is not there.
TEST_F(BackupImportTest, ADamagedFileBringsWhatCouldBeReadAndSaysSo)
{
    const std::filesystem::path cut = m_Folder.Path("cut.hvn");
    std::filesystem::copy_file(testdata::File("hvn/document.hvn"), cut);
    std::filesystem::resize_file(cut, 4800);
    Answer(IDOK);
    bool told = false;
    EXPECT_TRUE(Controller()->ImportFile(cut.wstring(), false, false, &told));
    EXPECT_TRUE(told);
    EXPECT_EQ(m_Answers.Shown().back().text, L"cut.hvn is damaged (damaged scene: a record or the record table could "
                                             L"not be read): what could be read of it was imported.");
    EXPECT_FALSE(FeatureNames().empty());
    EXPECT_EQ(Scene().GetObjectCount(), FeatureNames().size());
}

// As a point cloud file without a point: refused, and said why; a cloud marked linked to a scan
// file that names none has no points anywhere either.
TEST_F(BackupImportTest, AFileOfAnEmptyCloudIsRefusedAsHoldingNoPoints)
{
    for (const char* name : {"empty-cloud.hvn", "linked-without-path.hvn"})
    {
        const std::filesystem::path file = testdata::File(std::string("hvn/") + name);
        Answer(IDOK);
        bool told = false;
        EXPECT_FALSE(Controller()->ImportFile(file.wstring(), false, false, &told));
        EXPECT_TRUE(told);
        EXPECT_EQ(m_Answers.Shown().back().text, file.filename().wstring() + L" cannot be imported: holds no points.");
        EXPECT_TRUE(FeatureNames().empty());
    }
}

} // namespace
