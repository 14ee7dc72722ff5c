// The scan data inside the part: written into the part's storage stream when the host saves,
// read back when it opens the part, backed up beside the part one file per object, and restored
// from the backups when the stream is missing or damaged, without losing what the user had.

#include "tests/zdforsw/partstoragetest.h"

#include <fstream>
#include <set>

#include "platform/host/events/hostevents.h"
#include "sceneobjects/records/cscenefile.h"
#include "streams/cmemorybinstream.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

namespace
{

namespace fs = std::filesystem;

struct stObjectState
{
    std::wstring id;
    std::wstring title;
    bool visible;
    bool transparent;
    bool operator==(const stObjectState&) const = default;
};

void PrintTo(const stObjectState& state, std::ostream* out)
{
    *out << std::string(state.id.begin(), state.id.end()) << " '" << std::string(state.title.begin(), state.title.end())
         << "' " << (state.visible ? "shown" : "hidden") << (state.transparent ? " transparent" : "");
}

std::vector<stObjectState> StatesOf(cScene& scene)
{
    std::vector<stObjectState> states;
    for (ISceneObject* object : scene.GetContainer().GetList())
        states.push_back({cScene::GuidToString(*object->GetGUID()), object->GetTitle(), object->IsVisible(),
                          object->GetDrawOptions()->IsTransparent()});
    return states;
}

using PartStorageTest = cPartStorageTest;

TEST_F(PartStorageTest, EveryKindOfObjectComesBackWithItsIdentityTitleDrawOptionsAndFeature)
{
    AddOneOfEachKind();
    ISceneObject* mesh = Scene().GetContainer().GetList().front();
    mesh->SetVisible(false);
    mesh->GetDrawOptions()->SetTransparent(true);
    SaveAs(PartPath());
    ASSERT_NE(StoredStream(), nullptr);
    EXPECT_GT(StoredStream()->size(), cXLPFile::HeaderSize);
    const std::vector<stObjectState> before = StatesOf(Scene());
    ASSERT_EQ(before.size(), 4u);

    CloseAndReopen();
    // Reading storage alone brought everything: no backup was needed.
    EXPECT_EQ(StatesOf(Scene()), before);
    EXPECT_TRUE(Controller()->IsSceneLoaded());
    for (const CComPtr<IFeature>& feature : GetModelFeatures(m_Part))
    {
        const std::wstring id = GetFeatureZdID(feature);
        if (id.empty())
            continue;
        ISceneObject* object = Scene().FindObjectByID(id, false);
        ASSERT_NE(object, nullptr);
        CComPtr<IFeature> linked;
        Controller()->FindFeatureForSceneObject(linked, object);
        EXPECT_EQ(linked.p, feature.p) << "feature links rebuilt";
    }
    // A second load event reads nothing again.
    m_Part->Fire(DocEvent::LoadFromStorageNotify);
    EXPECT_EQ(StatesOf(Scene()), before);
}

TEST_F(PartStorageTest, APartWithoutScanDataLoadsSilentlyAndSavesAnEmptyScene)
{
    SaveAs(PartPath());
    ASSERT_NE(StoredStream(), nullptr);
    CloseAndReopen();
    EXPECT_TRUE(Scene().GetContainer().GetList().empty());
    EXPECT_EQ(m_App->Log().Count(L"IModelDoc2::IGet3rdPartyStorage(HalvenorDataFile, false)"), 1u);

    // A new part never held the stream: nothing is read and nothing said.
    m_Part = NewPart();
    Controller()->LoadFromPartStorage();
    EXPECT_TRUE(Controller()->IsSceneLoaded());
    const std::vector<std::wstring> entries = m_App->Log().Entries();
    EXPECT_TRUE(std::none_of(entries.begin(), entries.end(),
                             [](const std::wstring& entry) { return entry.starts_with(L"SendMsgToUser2("); }));
}

TEST_F(PartStorageTest, BackupsAreNamedAfterThePartAndTheFeatureBesideThePart)
{
    AddOneOfEachKind();
    SaveAs(PartPath());
    std::set<std::string> written;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_Folder.Path("")))
        if (entry.path().extension() == ".hvn")
            written.insert(entry.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{"part_Scan1.hvn", "part_Point Cloud1.hvn", "part_Quad Surface1.hvn",
                                              "part_~cross-sections.hvn"}));
    // Each file holds its own object.
    cScene read(nullptr);
    ASSERT_EQ(CSwDocument::ReadBackupFile(BackupPath("Point Cloud1").wstring(), read), cXLPFile::ResultOK);
    ASSERT_EQ(read.GetContainer().GetList().size(), 1u);
    EXPECT_NE(dynamic_cast<cVectorPointCloudObject*>(read.GetContainer().GetList().front()), nullptr);
}

TEST_F(PartStorageTest, ASaveRewritesOnlyTheBackupsOfChangedObjects)
{
    AddMesh(L"ScanA");
    AddMesh(L"ScanB");
    AddWithFeature(sceneobjectstest::MakeSectionSketch(L"S1"), [](CSwDocument& document, ISceneObject* object) {
        return document.CreateCrossSectionMacroFeature(object);
    });
    AddWithFeature(sceneobjectstest::MakeSectionSketch(L"S2"), [](CSwDocument& document, ISceneObject* object) {
        return document.CreateCrossSectionMacroFeature(object);
    });
    SaveAs(PartPath());
    // A file a save leaves alone keeps this text.
    const auto untouched = [](const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {}) == "untouched";
    };
    for (const fs::path& path : {BackupPath("ScanA"), BackupPath("ScanB"), SectionsBackupPath()})
        std::ofstream(path) << "untouched";

    // An edit of one mesh fires its scene event, which marks it for the next backup.
    ISceneObject* edited = *std::next(Scene().GetContainer().GetList().begin());
    edited->SetVisible(false);
    Save();
    EXPECT_TRUE(untouched(BackupPath("ScanA")));
    EXPECT_FALSE(untouched(BackupPath("ScanB")));
    EXPECT_TRUE(untouched(SectionsBackupPath()));

    // One changed section rewrites the shared file with both sections in it.
    Scene().GetContainer().GetList().back()->SetVisible(false);
    Save();
    cScene sections(nullptr);
    ASSERT_EQ(CSwDocument::ReadBackupFile(SectionsBackupPath().wstring(), sections), cXLPFile::ResultOK);
    EXPECT_EQ(sections.GetContainer().GetList().size(), 2u);

    // With the preference off only the storage stream is written.
    theApp.m_SaveExternalFiles = false;
    edited->SetVisible(true);
    fs::remove(BackupPath("ScanB"));
    const std::size_t stored = m_App->Log().Count(L"IModelDoc2::IGet3rdPartyStorage(HalvenorDataFile, true)");
    Save();
    EXPECT_FALSE(fs::exists(BackupPath("ScanB")));
    EXPECT_EQ(m_App->Log().Count(L"IModelDoc2::IGet3rdPartyStorage(HalvenorDataFile, true)"), stored + 1);
}

// A save killed while it wrote a backup leaves the file's temporary; a later save clears those
// whose process is gone, also of the backups it does not write again, and nothing else.
TEST_F(PartStorageTest, ASaveClearsTheTemporariesOfKilledSavesOfItsFiles)
{
    AddMesh(L"ScanA");
    AddWithFeature(sceneobjectstest::MakeSectionSketch(L"S1"), [](CSwDocument& document, ISceneObject* object) {
        return document.CreateCrossSectionMacroFeature(object);
    });
    SaveAs(PartPath());
    // No process id reaches 2147483000; process 1 runs as long as the system.
    const auto beside = [](const fs::path& target, const std::string& tail) {
        return fs::path(target.string() + tail);
    };
    const std::vector<fs::path> stale = {beside(PartPath(), ".tmp-2147483000-0"),
                                         beside(BackupPath("ScanA"), ".tmp-2147483000-1"),
                                         beside(SectionsBackupPath(), ".tmp-2147483001")};
    const std::vector<fs::path> kept = {beside(PartPath(), ".tmp-1-0"), beside(BackupPath("ScanA"), ".tmp-1-4"),
                                        beside(BackupPath("ScanA"), ".tmp-old"),
                                        m_Folder.Path("other.hvn.tmp-2147483000-0")};
    for (const std::vector<fs::path>* list : {&stale, &kept})
        for (const fs::path& path : *list)
            std::ofstream(path) << "part of a save";
    Save();
    for (const fs::path& path : stale)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const fs::path& path : kept)
        EXPECT_TRUE(fs::exists(path)) << path;
}

TEST_F(PartStorageTest, ASaveAsWritesEveryBackupBesideTheNewlyNamedPart)
{
    AddMesh(L"ScanA");
    AddWithFeature(sceneobjectstest::MakeSectionSketch(L"S1"), [](CSwDocument& document, ISceneObject* object) {
        return document.CreateCrossSectionMacroFeature(object);
    });
    SaveAs(PartPath());
    // Nothing changed since that save.
    SaveAs(m_Folder.Path("renamed.SLDPRT"));
    for (const char* name : {"renamed_ScanA.hvn", "renamed_~cross-sections.hvn"})
        EXPECT_TRUE(fs::is_regular_file(m_Folder.Path(name))) << name;
}

// Scans named like the cross-section file, or like what an earlier version made of that name,
// each keep a file of their own, and all come back from them.
TEST_F(PartStorageTest, ScansNamedLikeTheCrossSectionFileKeepBackupsOfTheirOwn)
{
    AddMesh(L"cross_sections");
    AddMesh(L"cross_sections(1)");
    AddMesh(L"~cross-sections");
    AddWithFeature(sceneobjectstest::MakeSectionSketch(L"S1"), [](CSwDocument& document, ISceneObject* object) {
        return document.CreateCrossSectionMacroFeature(object);
    });
    SaveAs(PartPath());
    std::set<std::string> written;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_Folder.Path("")))
        if (entry.path().extension() == ".hvn")
            written.insert(entry.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{"part_cross~usections.hvn", "part_cross~usections(1).hvn",
                                              "part_~~cross-sections.hvn", "part_~cross-sections.hvn"}));
    cScene sections(nullptr);
    ASSERT_EQ(CSwDocument::ReadBackupFile(SectionsBackupPath().wstring(), sections), cXLPFile::ResultOK);
    EXPECT_EQ(sections.GetContainer().GetList().size(), 1u);

    m_App->Close(*m_Part);
    RewriteStoredStreams({});
    std::string error;
    m_Part = m_App->Open(PartPath().wstring(), error);
    ASSERT_NE(m_Part, nullptr) << error;
    EXPECT_EQ(Titles().size(), 4u) << "the scans and the section come back from their backups";
}

// Files under the names earlier versions wrote are still read, each object from its own file.
TEST_F(PartStorageTest, BackupsUnderEarlierNamesAreStillRead)
{
    AddMesh(L"Scan_1");
    AddMesh(L"Cross_Sections");
    AddWithFeature(sceneobjectstest::MakeSectionSketch(L"S1"), [](CSwDocument& document, ISceneObject* object) {
        return document.CreateCrossSectionMacroFeature(object);
    });
    SaveAs(PartPath());
    std::vector<std::wstring> before = Titles();
    std::sort(before.begin(), before.end());
    fs::rename(BackupPath("Scan_1"), m_Folder.Path("part_Scan_1.hvn"));
    fs::rename(BackupPath("Cross_Sections"), m_Folder.Path("part_Cross_Sections(1).hvn"));
    fs::rename(SectionsBackupPath(), m_Folder.Path("part_cross_sections.hvn"));
    m_App->Close(*m_Part);
    RewriteStoredStreams({});
    std::string error;
    m_Part = m_App->Open(PartPath().wstring(), error);
    ASSERT_NE(m_Part, nullptr) << error;
    std::vector<std::wstring> after = Titles();
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

TEST_F(PartStorageTest, ARenamedFeatureGetsItsBackupUnderTheNewName)
{
    CComPtr<IFeature> feature = AddMesh(L"Scan1");
    SaveAs(PartPath());
    ASSERT_TRUE(feature->put_Name(CComBSTR(L"Bracket scan")) == S_OK);
    Save();
    EXPECT_TRUE(fs::exists(BackupPath("Bracket scan")));
    EXPECT_FALSE(fs::exists(BackupPath("Scan1"))) << "a name the part no longer holds";
    EXPECT_EQ(Titles(), std::vector<std::wstring>{L"Bracket scan"});
}

// The part reopened, its scan renamed and saved: the killed save's temporary under the earlier
// name and the earlier backup go. What is another part's (its name runs on past "part_" with a
// "_"), a save still running (process 1) and a name another scan took over stay.
TEST_F(PartStorageTest, ARenameAndASaveLeaveNoTemporaryNorBackupUnderTheEarlierName)
{
    AddMesh(L"tetra");
    AddMesh(L"Scan2");
    SaveAs(PartPath());
    const fs::path otherPart = m_Folder.Path("part_a_tetra.hvn");
    const std::vector<fs::path> stale = {fs::path(BackupPath("tetra").string() + ".tmp-2147483000-0"),
                                         fs::path(BackupPath("Gone").string() + ".tmp-2147483000-1")};
    const std::vector<fs::path> kept = {otherPart, fs::path(otherPart.string() + ".tmp-2147483000-0"),
                                        fs::path(BackupPath("tetra").string() + ".tmp-1-0")};
    for (const std::vector<fs::path>* list : {&stale, &kept})
        for (const fs::path& path : *list)
            std::ofstream(path) << "part of a save";
    CloseAndReopen();

    const auto rename = [this](const wchar_t* from, const wchar_t* to) {
        CComPtr<IFeature> feature(m_Part->Features().Find(from));
        ASSERT_TRUE(feature);
        ASSERT_EQ(feature->put_Name(CComBSTR(to)), S_OK);
    };
    rename(L"tetra", L"Scan");
    Save();
    EXPECT_TRUE(fs::exists(BackupPath("Scan")));
    EXPECT_FALSE(fs::exists(BackupPath("tetra")));
    EXPECT_TRUE(fs::exists(BackupPath("Scan2")));
    for (const fs::path& path : stale)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const fs::path& path : kept)
        EXPECT_TRUE(fs::exists(path)) << path;

    // Two names swapped: each file holds the other scan now, and neither goes.
    rename(L"Scan", L"Swap");
    rename(L"Scan2", L"Scan");
    rename(L"Swap", L"Scan2");
    Save();
    EXPECT_TRUE(fs::exists(BackupPath("Scan")));
    EXPECT_TRUE(fs::exists(BackupPath("Scan2")));
    EXPECT_FALSE(fs::exists(BackupPath("Swap")));
    CloseAndReopen();
    EXPECT_EQ(Titles().size(), 2u);
    RewriteStoredStreams({});
    CloseAndReopen();
    std::vector<std::wstring> titles = Titles();
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Scan", L"Scan2"})) << "both back from their backups";
}

// The .hvn files in a folder.
std::set<std::string> BackupFilesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".hvn")
            names.insert(entry.path().filename().string());
    return names;
}

// A save after a rename stopped after each of its steps, as a kill there leaves the folder: the
// part on disk finds every scan it names in a backup under that name, also with its stream lost,
// and the next save of that part leaves no backup it does not name.
TEST_F(PartStorageTest, ASaveStoppedAtAnyStepAfterARenameLeavesABackupUnderEveryNameThePartUses)
{
    AddMesh(L"grid");
    AddMesh(L"Other");
    SaveAs(PartPath());
    ASSERT_EQ(CComPtr<IFeature>(m_Part->Features().Find(L"grid"))->put_Name(CComBSTR(L"Scan")), S_OK);

    // The part file and its backups copied into a folder of their own (the add-in's handler of an
    // event has run when the test's sink, advised after it, copies).
    std::vector<fs::path> stops;
    const auto stop = [&](const fs::path& from) {
        const fs::path to = m_Folder.Path("stop-" + std::to_string(stops.size()));
        fs::create_directory(to);
        for (const fs::directory_entry& entry : fs::directory_iterator(from))
            if (entry.is_regular_file() && (entry.path().extension() == ".hvn" || entry.path() == PartPath()))
                fs::copy_file(entry.path(), to / entry.path().filename());
        stops.push_back(to);
    };
    cRecordingSink* sink = nullptr;
    AdviseRecorder(m_Part->AsModelDoc(), DIID_DPartDocEvents, std::make_shared<std::vector<DISPID>>(), &sink);
    sink->m_Action = [&](DISPID dispid, const DISPPARAMS&) {
        if (dispid == DocEvent::FileSaveNotify || dispid == DocEvent::SaveToStorageNotify)
            stop(m_Folder.Path(""));
    };
    Save();
    sink->m_Action = nullptr;
    // Stopped once the part file was written, before its end was handled: the backups of the step
    // before beside the new part file. Then the save run to its end.
    stop(stops.back());
    fs::copy_file(PartPath(), stops.back() / "part.SLDPRT", fs::copy_options::overwrite_existing);
    stop(m_Folder.Path(""));
    m_App->Close(*m_Part);
    m_Part = nullptr;

    const std::vector<std::wstring> before = {L"Other", L"grid"}, after = {L"Other", L"Scan"};
    const std::vector<const std::vector<std::wstring>*> named = {&before, &before, &after, &after};
    ASSERT_EQ(stops.size(), named.size());
    for (std::size_t i = 0; i < stops.size(); ++i)
    {
        const auto sorted = [](std::vector<std::wstring> titles) {
            std::sort(titles.begin(), titles.end());
            return titles;
        };
        std::set<std::string> files;
        for (const std::wstring& title : *named[i])
            files.insert("part_" + std::string(title.begin(), title.end()) + ".hvn");
        // With its stream lost, in a copy, every scan comes back from its backup.
        const fs::path lost = stops[i] / "lost";
        fs::create_directory(lost);
        for (const fs::directory_entry& entry : fs::directory_iterator(stops[i]))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), lost / entry.path().filename());
        std::string error;
        std::optional<stDocumentContent> content = ReadDocumentFile((lost / "part.SLDPRT").string(), error);
        ASSERT_TRUE(content) << error;
        content->streams.clear();
        ASSERT_TRUE(WriteDocumentFile((lost / "part.SLDPRT").string(), *content, error)) << error;
        m_Part = m_App->Open((lost / "part.SLDPRT").wstring(), error);
        ASSERT_NE(m_Part, nullptr) << error;
        EXPECT_EQ(sorted(Titles()), *named[i]) << "stop " << i << ", the stream lost";
        m_App->Close(*m_Part);

        // Opened and saved again: exactly the backups it names stay.
        m_Part = m_App->Open((stops[i] / "part.SLDPRT").wstring(), error);
        ASSERT_NE(m_Part, nullptr) << error;
        EXPECT_EQ(sorted(Titles()), *named[i]) << "stop " << i;
        Save();
        EXPECT_EQ(BackupFilesIn(stops[i]), files) << "stop " << i;
        m_App->Close(*m_Part);
        m_Part = nullptr;
    }
}

// Backups of this part's names that no saved part names (a backup renamed by hand, a name the part
// gave up) go at the next save, and a backup the part names but lacks is written again; another
// part's backups, the cross-section file and other files stay.
TEST_F(PartStorageTest, ASaveClearsTheBackupsThePartDoesNotNameAndWritesThoseItLacks)
{
    AddMesh(L"tetra");
    AddWithFeature(sceneobjectstest::MakeSectionSketch(L"S1"), [](CSwDocument& document, ISceneObject* object) {
        return document.CreateCrossSectionMacroFeature(object);
    });
    SaveAs(PartPath());
    fs::rename(BackupPath("tetra"), BackupPath("Scan"));
    const std::vector<fs::path> others = {m_Folder.Path("part_a_tetra.hvn"), m_Folder.Path("part_tetra.txt"),
                                          m_Folder.Path("parts_tetra.hvn")};
    for (const fs::path& path : others)
        std::ofstream(path) << "not a backup of this part";
    CloseAndReopen();
    Save();
    EXPECT_EQ(BackupFilesIn(m_Folder.Path("")), (std::set<std::string>{"part_tetra.hvn", "part_~cross-sections.hvn",
                                                                       "part_a_tetra.hvn", "parts_tetra.hvn"}));
    for (const fs::path& path : others)
        EXPECT_TRUE(fs::exists(path)) << path;
    ASSERT_EQ(CComPtr<IFeature>(m_Part->Features().Find(L"tetra"))->put_Name(CComBSTR(L"Other")), S_OK);
    Save();
    EXPECT_TRUE(fs::exists(BackupPath("Other")));
    EXPECT_FALSE(fs::exists(BackupPath("tetra")));
    RewriteStoredStreams({});
    CloseAndReopen();
    EXPECT_EQ(Titles().size(), 2u) << "the scan and the section back from their backups";
}

// A deleted scan's backup stays while Undo may bring the scan back, through saves; the close of a
// part saved without it removes it, and the close of one whose file still names it keeps it.
TEST_F(PartStorageTest, ADeletedScansBackupStaysUntilThePartSavedWithoutItCloses)
{
    AddMesh(L"continued");
    AddMesh(L"Other");
    SaveAs(PartPath());
    const auto remove = [this](const wchar_t* name) {
        ASSERT_TRUE(m_Part->SelectByName(name, L"", false, 0));
        VARIANT_BOOL deleted = VARIANT_FALSE;
        ASSERT_EQ(m_Part->DeleteSelection(VARIANT_FALSE, &deleted), S_OK);
        ASSERT_EQ(deleted, VARIANT_TRUE);
    };
    remove(L"continued");
    Save();
    EXPECT_TRUE(fs::exists(BackupPath("continued")));
    ASSERT_FALSE(m_Part->UndoStep().empty());
    ASSERT_EQ(Titles().size(), 2u);
    Save();
    RewriteStoredStreams({});
    CloseAndReopen();
    EXPECT_EQ(Titles().size(), 2u) << "the scan Undo gave back has its backup";

    remove(L"continued");
    m_App->Close(*m_Part);
    EXPECT_TRUE(fs::exists(BackupPath("continued"))) << "the part on disk still names it";
    std::string error;
    m_Part = m_App->Open(PartPath().wstring(), error);
    ASSERT_NE(m_Part, nullptr) << error;
    remove(L"continued");
    Save();
    EXPECT_TRUE(fs::exists(BackupPath("continued")));
    m_App->Close(*m_Part);
    m_Part = nullptr;
    EXPECT_EQ(BackupFilesIn(m_Folder.Path("")), std::set<std::string>{"part_Other.hvn"});
}

// Files beside the part under its backup names that are not its backups stay through saves and
// the close: a user's own scene (another object's id), one that also holds the part's scan, an
// empty scene, a file that is no scene, a damaged copy of the part's backup. A copy of the part's
// backup goes, as a renamed scan's earlier file and a deleted scan's file do, also one that was
// judged the user's but was replaced by such a copy since.
TEST_F(PartStorageTest, OnlyFilesHoldingNothingButThePartsObjectsAreClearedAsItsBackups)
{
    AddMesh(L"tetra");
    AddMesh(L"continued");
    SaveAs(PartPath());
    const auto writeScene = [](const fs::path& path, std::vector<ISceneObject*> objects) {
        cScene scene(nullptr);
        for (ISceneObject* object : objects)
            ASSERT_TRUE(scene.AddObject(object));
        cSceneFile file(path.wstring().c_str(), true);
        ASSERT_EQ(file.WriteScene(&scene, 1, 1, 1, 0, 0), cXLPFile::ResultOK) << path;
    };
    const auto bytesOf = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    writeScene(m_Folder.Path("part_mine.hvn"), {MakeGridMesh(4, L"mine")});
    cMeshObject* sameAsTetra = MakeGridMesh(3, L"tetra");
    sameAsTetra->SetGUID(*Scene().GetContainer().GetList().front()->GetGUID());
    ASSERT_EQ(Titles().front(), L"tetra");
    writeScene(m_Folder.Path("part_mixed.hvn"), {sameAsTetra, MakeGridMesh(2, L"mine")});
    writeScene(m_Folder.Path("part_empty.hvn"), {});
    std::ofstream(m_Folder.Path("part_text.hvn")) << "not a scene";
    const std::string tetra = bytesOf(BackupPath("tetra"));
    std::ofstream(m_Folder.Path("part_cut.hvn"), std::ios::binary) << tetra.substr(0, tetra.size() - 8);
    fs::copy_file(BackupPath("tetra"), BackupPath("Copy"));
    std::map<fs::path, std::string> users;
    for (const char* name : {"part_mine.hvn", "part_mixed.hvn", "part_empty.hvn", "part_text.hvn", "part_cut.hvn"})
        users[m_Folder.Path(name)] = bytesOf(m_Folder.Path(name));
    const auto usersUntouched = [&] {
        for (const auto& [path, bytes] : users)
            EXPECT_TRUE(bytesOf(path) == bytes) << path << " changed or gone";
    };
    const auto filesWith = [](std::set<std::string> names) {
        names.insert({"part_mine.hvn", "part_mixed.hvn", "part_empty.hvn", "part_text.hvn", "part_cut.hvn"});
        return names;
    };

    Save();
    EXPECT_EQ(BackupFilesIn(m_Folder.Path("")), filesWith({"part_tetra.hvn", "part_continued.hvn"}));
    usersUntouched();

    // Judged the user's, then replaced by a copy of the part's backup.
    users.erase(m_Folder.Path("part_empty.hvn"));
    fs::copy_file(BackupPath("tetra"), m_Folder.Path("part_empty.hvn"), fs::copy_options::overwrite_existing);
    ASSERT_EQ(CComPtr<IFeature>(m_Part->Features().Find(L"tetra"))->put_Name(CComBSTR(L"Scan")), S_OK);
    ASSERT_TRUE(m_Part->SelectByName(L"continued", L"", false, 0));
    VARIANT_BOOL deleted = VARIANT_FALSE;
    ASSERT_EQ(m_Part->DeleteSelection(VARIANT_FALSE, &deleted), S_OK);
    ASSERT_EQ(deleted, VARIANT_TRUE);
    Save();
    std::set<std::string> expected = filesWith({"part_Scan.hvn", "part_continued.hvn"});
    expected.erase("part_empty.hvn");
    EXPECT_EQ(BackupFilesIn(m_Folder.Path("")), expected);
    usersUntouched();

    CloseAndReopen();
    expected.erase("part_continued.hvn");
    EXPECT_EQ(BackupFilesIn(m_Folder.Path("")), expected);
    Save();
    m_App->Close(*m_Part);
    m_Part = nullptr;
    EXPECT_EQ(BackupFilesIn(m_Folder.Path("")), expected);
    usersUntouched();
}

// A Save As leaves the first part's backups to it, under whatever name the scan takes next.
TEST_F(PartStorageTest, ABackupOfThePartSavedFromStaysAfterARename)
{
    CComPtr<IFeature> feature = AddMesh(L"Scan1");
    SaveAs(m_Folder.Path("first.SLDPRT"));
    SaveAs(PartPath());
    ASSERT_EQ(feature->put_Name(CComBSTR(L"Renamed")), S_OK);
    Save();
    EXPECT_TRUE(fs::exists(m_Folder.Path("first_Scan1.hvn")));
    EXPECT_TRUE(fs::exists(BackupPath("Renamed")));
    EXPECT_FALSE(fs::exists(BackupPath("Scan1")));
}

TEST_F(PartStorageTest, WithoutTheStorageStreamEveryObjectComesBackFromItsBackup)
{
    AddOneOfEachKind();
    AddWithFeature(
        sceneobjectstest::MakeSectionSketch(L"Second section"),
        [](CSwDocument& document, ISceneObject* object) { return document.CreateCrossSectionMacroFeature(object); });
    SaveAs(PartPath());
    const std::vector<stObjectState> before = StatesOf(Scene());
    m_App->Close(*m_Part);
    RewriteStoredStreams({});

    std::string error;
    m_Part = m_App->Open(PartPath().wstring(), error);
    ASSERT_NE(m_Part, nullptr) << error;
    std::vector<stObjectState> after = StatesOf(Scene());
    ASSERT_EQ(after.size(), before.size());
    for (const stObjectState& state : before)
        EXPECT_NE(std::find(after.begin(), after.end(), state), after.end())
            << std::string(state.title.begin(), state.title.end());
    for (ISceneObject* object : Scene().GetContainer().GetList())
    {
        CComPtr<IFeature> linked;
        Controller()->FindFeatureForSceneObject(linked, object);
        EXPECT_TRUE(linked);
    }
    // A second read of the backups finds nothing missing and adds nothing twice.
    EXPECT_FALSE(Controller()->LoadBackup(PartPath().wstring()));
    EXPECT_EQ(StatesOf(Scene()).size(), before.size());
}

class DamagedStorageTest : public cPartStorageTest, public ::testing::WithParamInterface<int>
{
};

// 0: the header says a newer format; 1: the stream stops inside its records.
TEST_P(DamagedStorageTest, OpensWithoutTheScanSaysSoAndKeepsTheStreamUntilTheUserAgrees)
{
    AddMesh(L"Scan1");
    SaveAs(PartPath());
    tByteBlock damaged = *StoredStream();
    if (GetParam() == 0)
        SetWord(damaged, 8, 5);
    else
        damaged.resize(damaged.size() / 2);
    m_App->Close(*m_Part);
    RewriteStoredStreams({{L"HalvenorDataFile", damaged}});
    fs::remove(BackupPath("Scan1"));

    Answer(IDOK);
    std::string error;
    m_Part = m_App->Open(PartPath().wstring(), error);
    ASSERT_NE(m_Part, nullptr) << error;
    EXPECT_EQ(MessagesShown(L"The scan data stored in part.SLDPRT could not be read.\nThese features have no scan, as "
                            L"no backup file held it:\nScan1"),
              1u);
    EXPECT_TRUE(Scene().GetContainer().GetList().empty());
    EXPECT_TRUE(Controller()->IsStoredSceneUnreadable());

    // Saving asks first; No keeps the damaged stream for another try.
    Answer(IDNO);
    Save();
    ASSERT_NE(StoredStream(), nullptr);
    EXPECT_EQ(*StoredStream(), damaged);
    Answer(IDYES);
    Save();
    EXPECT_NE(*StoredStream(), damaged);
    EXPECT_FALSE(Controller()->IsStoredSceneUnreadable());
}

INSTANTIATE_TEST_SUITE_P(NewerOrTruncated, DamagedStorageTest, ::testing::Values(0, 1));

// The part's checksum holds but its stream's name was damaged: the host gives no stream by the
// add-in's name. The backup brings the scan back silently; without one, the feature whose data
// could not be read is named.
TEST_F(PartStorageTest, AStreamNotFoundByItsNameLeavesTheBackupsAndSaysWhatTheyCouldNotBring)
{
    AddMesh(L"Scan1");
    AddMesh(L"Scan2");
    SaveAs(PartPath());
    const std::vector<stObjectState> before = StatesOf(Scene());
    const tByteBlock stored = *StoredStream();
    m_App->Close(*m_Part);
    RewriteStoredStreams({{L"HalvenorDataFilf", stored}});
    const std::wstring said = L"The scan data of these features could not be read:\nScan2";
    for (const bool backups : {true, false})
    {
        SCOPED_TRACE(backups ? "with the backups" : "without the second backup");
        if (!backups)
        {
            fs::remove(BackupPath("Scan2"));
            Answer(IDOK);
        }
        std::string error;
        m_Part = m_App->Open(PartPath().wstring(), error);
        ASSERT_NE(m_Part, nullptr) << error;
        EXPECT_EQ(MessagesShown(said), backups ? 0u : 1u);
        EXPECT_EQ(StatesOf(Scene()), backups ? before : std::vector<stObjectState>{before.front()});
        m_App->Close(*m_Part);
    }
}

// The damaged stream is said once, naming the part and which features their backups gave back.
TEST_F(PartStorageTest, ADamagedStreamIsReplacedByTheBackupsWhenThereAreAnyAndSaysWhichCameBack)
{
    AddMesh(L"Scan1");
    AddMesh(L"Scan2");
    SaveAs(PartPath());
    const std::vector<stObjectState> before = StatesOf(Scene());
    tByteBlock damaged = *StoredStream();
    damaged.resize(cXLPFile::HeaderSize + 8);
    m_App->Close(*m_Part);
    RewriteStoredStreams({{L"HalvenorDataFile", damaged}});
    const std::wstring head = L"The scan data stored in part.SLDPRT could not be read.\n";
    const std::wstring back = L"These features got their scans back from their backup files:\n";
    const std::wstring lost = L"These features have no scan, as no backup file held it:\n";
    struct stCase
    {
        const char* removed; // the backup taken away before the part is opened
        std::wstring said;
        std::size_t objects;
    };
    const stCase cases[] = {{nullptr, head + back + L"Scan1, Scan2", 2},
                            {"Scan2", head + back + L"Scan1\n" + lost + L"Scan2", 1},
                            {"Scan1", head + lost + L"Scan1, Scan2", 0}};
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.said);
        if (c.removed)
            fs::remove(BackupPath(c.removed));
        const auto messages = [this] {
            const std::vector<std::wstring> entries = m_App->Log().Entries();
            return std::count_if(entries.begin(), entries.end(),
                                 [](const std::wstring& entry) { return entry.starts_with(L"SendMsgToUser2("); });
        };
        const auto shown = messages();
        Answer(IDOK);
        std::string error;
        m_Part = m_App->Open(PartPath().wstring(), error);
        ASSERT_NE(m_Part, nullptr) << error;
        EXPECT_EQ(MessagesShown(c.said), 1u);
        EXPECT_EQ(messages(), shown + 1) << "one message";
        std::vector<stObjectState> after = StatesOf(Scene());
        EXPECT_EQ(after.size(), c.objects);
        if (c.objects == 2)
        {
            EXPECT_EQ(after, before);
        }
        m_App->Close(*m_Part);
    }
}

TEST_F(PartStorageTest, AHeaderValueAboveFourIsRefusedWithTheNewerFormatCode)
{
    AddMesh(L"Scan1");
    SaveAs(PartPath());
    std::ifstream in(BackupPath("Scan1"), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    for (const std::uint32_t value : {4u, 5u})
    {
        SCOPED_TRACE(value);
        SetWord(bytes, 8, value);
        std::ofstream(BackupPath("Scan1"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        cScene scene(nullptr);
        EXPECT_EQ(CSwDocument::ReadBackupFile(BackupPath("Scan1").wstring(), scene),
                  value == 5 ? cXLPFile::ResultNewerVersion : cXLPFile::ResultOK);
    }
    cScene scene(nullptr);
    EXPECT_EQ(CSwDocument::ReadBackupFile(BackupPath("none").wstring(), scene), cXLPFile::ResultNotOpen);
}

TEST_F(PartStorageTest, ABackupThatCannotBeWrittenIsReportedOnceAndTriedAgainAtTheNextSave)
{
    AddMesh(L"ScanA");
    AddMesh(L"ScanB");
    // Folders where the files should go: nothing can be renamed over them.
    fs::create_directory(BackupPath("ScanA"));
    fs::create_directory(BackupPath("ScanB"));
    Answer(IDOK);
    SaveAs(PartPath());
    EXPECT_EQ(m_App->Log().Count(L"SendMsgToUser2(Failed to save the backup file:\n" + BackupPath("ScanA").wstring() +
                                 L", 0, 0)"),
              1u);
    for (ISceneObject* object : Scene().GetContainer().GetList())
        EXPECT_TRUE(object->HasFlag40());

    fs::remove(BackupPath("ScanA"));
    fs::remove(BackupPath("ScanB"));
    Save();
    EXPECT_TRUE(fs::is_regular_file(BackupPath("ScanA")));
    EXPECT_TRUE(fs::is_regular_file(BackupPath("ScanB")));
    for (ISceneObject* object : Scene().GetContainer().GetList())
        EXPECT_FALSE(object->HasFlag40());
}

TEST_F(PartStorageTest, AResolvedComponentReadsItsStorageOnceAndItsBackupsForWhatIsMissing)
{
    AddMesh(L"ScanA");
    AddMesh(L"ScanB");
    SaveAs(PartPath());
    CloseAndReopen();
    ASSERT_EQ(Scene().GetContainer().GetList().size(), 2u);
    const std::wstring storageRead = L"IModelDoc2::IGet3rdPartyStorage(HalvenorDataFile, false)";
    const std::size_t reads = m_App->Log().Count(storageRead);
    Scene().DeleteObject(Scene().GetContainer().GetList().front());
    Scene().EmptyKeptList();

    std::string error;
    cModelDoc* assembly = m_App->NewDocument(kAssemblyTemplate, error);
    ASSERT_NE(assembly, nullptr) << error;
    for (const long state : {1L, 2L, 3L})
        assembly->Fire(DocEvent::ComponentStateChangeNotify,
                       {EventObject(m_Part->AsModelDoc()), EventLong(0), EventLong(state)});
    EXPECT_EQ(m_App->Log().Count(storageRead), reads) << "the scene was loaded already";
    EXPECT_EQ(Titles().size(), 2u) << "the missing mesh came back from its backup, once";
}

TEST_F(PartStorageTest, AConnectionWhileThePartIsOpenReadsItsStorageAndTheNextSaveKeepsIt)
{
    theApp.m_SaveExternalFiles = false;
    AddOneOfEachKind();
    SaveAs(PartPath());
    const auto ids = [this] {
        std::vector<std::wstring> out;
        for (const stObjectState& state : StatesOf(Scene()))
            out.push_back(state.id);
        return out;
    };
    const std::vector<std::wstring> before = ids();
    ASSERT_EQ(before.size(), 4u);

    ASSERT_EQ(m_Addin->DetachEventHandlers(), VARIANT_TRUE);
    ASSERT_EQ(Controller(), nullptr);
    ASSERT_EQ(m_Addin->AttachEventHandlers(), VARIANT_TRUE);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(ids(), before) << "the new controller reads the part's storage";
    Save();
    ASSERT_NE(StoredStream(), nullptr);
    cScene stored(nullptr);
    cMemoryBinStream bytes(*StoredStream());
    cSceneFile file(&bytes);
    std::uint8_t units = 1, major = 1, minor = 0, build = 0;
    ASSERT_EQ(file.ReadScene(&stored, units, major, minor, build), cXLPFile::ResultOK);
    EXPECT_EQ(stored.GetContainer().GetList().size(), 4u) << "the save wrote the scans again";
}

TEST_F(PartStorageTest, ASaveByAControllerThatNeverReadTheStreamKeepsTheStoredScene)
{
    theApp.m_SaveExternalFiles = false;
    AddMesh(L"Stored");
    SaveAs(PartPath());
    // A controller made for the open part without reading it, as a command callback makes one.
    ASSERT_TRUE(Controller()->DetachViews(true));
    ASSERT_EQ(m_Addin->AttachDocument(static_cast<IModelDoc2*>(m_Part)), VARIANT_TRUE);
    ASSERT_FALSE(Controller()->IsSceneLoaded());
    AddMesh(L"Added");
    Save();
    EXPECT_EQ(Titles(), (std::vector<std::wstring>{L"Added", L"Stored"}));
    CloseAndReopen();
    EXPECT_EQ(Titles().size(), 2u) << "the stream holds both scans";
}

// 0: read from the part's storage; 1: from the backup files beside it.
class ColouredCloudTest : public cPartStorageTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(ColouredCloudTest, ComesBackDrawnInItsScanColours)
{
    cVectorPointCloudObject* made = sceneobjectstest::MakeCloud(30);
    cVectorPointCloud& points = *made->GetCloud();
    const std::uint32_t palette[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    for (std::uint32_t i = 0; i < points.GetCount(); ++i)
        points.m_Colours.push_back(palette[i % 3]);
    points.m_bHasColours = 1;
    AddWithFeature(made, [](CSwDocument& document, ISceneObject* object) {
        return document.CreatePointCloudMacroFeature(object);
    });
    SaveAs(PartPath());
    m_App->Close(*m_Part);
    if (GetParam() == 1)
        RewriteStoredStreams({});
    std::string error;
    m_Part = m_App->Open(PartPath().wstring(), error);
    ASSERT_NE(m_Part, nullptr) << error;

    ASSERT_EQ(Scene().GetContainer().GetList().size(), 1u);
    auto* cloud = dynamic_cast<cVectorPointCloudObject*>(Scene().GetContainer().GetList().front());
    ASSERT_NE(cloud, nullptr);
    EXPECT_TRUE(cloud->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors));
    const cVectorPointCloud& read = *cloud->GetCloud();
    ASSERT_EQ(read.GetCount(), 30u);
    for (std::uint32_t i = 0; i < read.GetCount(); ++i)
    {
        const std::uint32_t c = palette[i % 3];
        const tVertex<float>& v = read.m_Points[i];
        ASSERT_EQ((std::uint32_t(v.red) | std::uint32_t(v.green) << 8 | std::uint32_t(v.blue) << 16), c & 0xFFFFFFu)
            << "point " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(StorageAndBackup, ColouredCloudTest, ::testing::Values(0, 1));

TEST(PartPathTest, FolderAndPrefixComeFromThePartPath)
{
    struct stCase
    {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* prefix;
    };
    const stCase cases[] = {
        {L"C:\\Parts\\Bracket.SLDPRT", L"C:\\Parts\\", L"Bracket"},
        {L"/home/me/parts/bracket.v2.SLDPRT", L"/home/me/parts/", L"bracket.v2"},
        {L"/home/me/parts.old/bracket", L"/home/me/parts.old/", L"bracket"},
        {L"Bracket.SLDPRT", L"", L"Bracket"},
        {L"C:\\Parts\\Bracket", L"", L""},
        {L"", L"", L""},
    };
    for (const stCase& c : cases)
    {
        std::wstring folder = L"x", prefix = L"y";
        CSwDocument::SplitPartPath(folder, c.path, prefix);
        EXPECT_EQ(folder, c.folder) << std::wstring(c.path).size();
        EXPECT_EQ(prefix, c.prefix) << std::wstring(c.path).size();
    }
    EXPECT_EQ(CSwDocument::BackupFileName(L"C:\\Parts\\Bracket_", L"Scan1"), L"C:\\Parts\\Bracket_Scan1.hvn");
    EXPECT_EQ(CSwDocument::BackupFileName(L"_", L"Scan1"), L"_Scan1.hvn");
    // A title never leads out of the part's folder or into a device.
    EXPECT_EQ(CSwDocument::BackupFileName(L"/p/b_", L"../../etc/x"), L"/p/b_.._.._etc_x.hvn");
    EXPECT_EQ(CSwDocument::BackupFileName(L"/p/b_", L"C:\\a?b|c\n"), L"/p/b_C__a_b_c_.hvn");
    // The names a save writes: the title's part holds no "_", so a.SLDPRT's "b_c" and a_b.SLDPRT's
    // "c" part ways, and no title climbs out of the folder.
    const struct
    {
        const wchar_t* start;
        const wchar_t* title;
        const wchar_t* name;
    } unique[] = {
        {L"/p/a_", L"b_c", L"/p/a_b~uc.hvn"},
        {L"/p/a_b_", L"c", L"/p/a_b_c.hvn"},
        {L"/p/a_", L"Scan1", L"/p/a_Scan1.hvn"},
        {L"/p/a_", L"x~u", L"/p/a_x~~u.hvn"},
        {L"/p/a_", L"../e/x", L"/p/a_..~x002fe~x002fx.hvn"},
        {L"/p/a_", L"C:\\a\n", L"/p/a_C~x003a~x005ca~x000a.hvn"},
    };
    for (const auto& c : unique)
        EXPECT_EQ(CSwDocument::UniqueBackupFileName(c.start, c.title), c.name) << c.title;
    EXPECT_EQ(CSwDocument::CrossSectionsBackupFileName(L"/p/a_"), L"/p/a_~cross-sections.hvn");
}

} // namespace
