// The document's scene in the part's storage stream and in the backup files beside the part.
//
// Nothing the user had is given up on a failure: the storage stream is replaced only by a scene
// written whole, a backup file only by a file written whole (the scene stream writes beside the
// target and renames), and a scene is read into a scene of its own first, so that a damaged
// stream adds nothing half-read and a backup adds no second copy of an object the document holds.
#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "appkernel/core/system/processorcount.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "appservices/localise.h"
#include "appservices/localisedformat.h"
#include "platform/win32/temporaryfiles.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "sceneobjects/objects/zd_sketchobject.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "sceneobjects/records/cscenefile.h"
#include "streams/cmemorybinstream.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/swdocument/chostscenefeature.h"
#include "zdforsw/swdocument/cstoragebinstream.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

namespace
{

constexpr const wchar_t* kStorageStreamName = L"HalvenorDataFile";
constexpr const wchar_t* kCrossSectionsTitle = L"cross_sections";

// The version fields of every header written here.
constexpr std::uint8_t kSceneUnits = 1;
constexpr std::uint32_t kHeaderValue = 1;
constexpr std::uint8_t kVersionMajor = 1;
constexpr std::uint8_t kVersionMinor = 0;
constexpr std::uint8_t kVersionBuild = 0;

// The largest piece handed to the host's stream in one write.
constexpr std::size_t kStorageTransfer = std::size_t(1) << 30;

// Records of kinds this version does not read were skipped: what it knows was read whole.
bool IsRead(std::uint32_t result) { return result == cXLPFile::ResultOK || result == cXLPFile::ResultUnknownRecords; }

// The add-in storage stream of the model, opened by name and released by name on every path.
class cOpenedStorage
{
public:
    cOpenedStorage(IModelDoc2* model, bool storing) : m_iModel(model)
    {
        CComPtr<IUnknown> unknown;
        m_iModel->IGet3rdPartyStorage(m_Name, storing ? VARIANT_TRUE : VARIANT_FALSE, &unknown);
        m_bGiven = unknown != nullptr;
        if (unknown)
            unknown->QueryInterface(IID_IStream, reinterpret_cast<void**>(&m_iStream));
    }
    ~cOpenedStorage()
    {
        m_iStream.Release();
        VARIANT_BOOL released = VARIANT_FALSE;
        m_iModel->IRelease3rdPartyStorage(m_Name, &released);
    }
    cOpenedStorage(const cOpenedStorage&) = delete;
    cOpenedStorage& operator=(const cOpenedStorage&) = delete;

    bool Given() const { return m_bGiven; }
    IStream* Stream() const { return m_iStream; }

private:
    IModelDoc2* m_iModel;
    CComBSTR m_Name{kStorageStreamName};
    bool m_bGiven = false;
    CComPtr<IStream> m_iStream;
};

std::uint32_t ReadSceneFrom(cSceneFile& file, cScene& scene)
{
    // Before the application has read its preferences the stream keeps its own budget.
    if (theApp.GetPointsBudget() > 0)
        file.SetPointsBudget(static_cast<std::uint64_t>(theApp.GetPointsBudget()));
    std::uint8_t units = kSceneUnits, vmajor = kVersionMajor, vminor = kVersionMinor, vbuild = kVersionBuild;
    return file.ReadScene(&scene, units, vmajor, vminor, vbuild);
}

// Writes exactly the objects given (the write mark goes on them and off every other object).
std::uint32_t WriteObjects(cSceneFile& file, cScene& scene, const std::vector<ISceneObject*>& objects)
{
    for (ISceneObject* object : scene.GetContainer().GetList())
        object->ClearFlag08();
    for (ISceneObject* object : objects)
        object->SetFlag08();
    return file.WriteScene(&scene, kSceneUnits, kHeaderValue, kVersionMajor, kVersionMinor, kVersionBuild);
}

bool CopyToStream(const std::vector<std::uint8_t>& bytes, IStream* stream)
{
    cStorageBinStream target(stream);
    for (std::size_t done = 0; done < bytes.size();)
    {
        const std::size_t n = std::min(bytes.size() - done, kStorageTransfer);
        if (!target.Write(bytes.data() + done, static_cast<std::uint32_t>(n), nullptr))
            return false;
        done += n;
    }
    return true;
}

bool SameLetters(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towupper(x) == std::towupper(y);
           });
}

// Meshes, point clouds and freeform surfaces have a backup file each.
bool HasOwnBackupFile(ISceneObject& object)
{
    return dynamic_cast<cMeshObject*>(&object) || dynamic_cast<cVectorPointCloudObject*>(&object) ||
           dynamic_cast<ZD_SubDSurfaceObject*>(&object);
}

// A backup file name of the part whose files start with start (its name and "_"): the rest holds
// no "_" (CSwDocument::UniqueBackupFileName), so it is no other part's.
bool IsOwnBackupName(std::string_view start, std::string_view name)
{
    constexpr std::string_view kExtension = ".hvn";
    if (name.size() <= start.size() + kExtension.size() || !name.starts_with(start) || !name.ends_with(kExtension))
        return false;
    return name.find('_', start.size()) == std::string_view::npos;
}

// The file an earlier version wrote for one scan or surface: BackupFileName, unless that named the
// shared cross-section file (letter case aside), when the title got "(1)".
std::wstring LegacyObjectBackupFileName(const std::wstring& commonStart, const std::wstring& title)
{
    std::wstring name = CSwDocument::BackupFileName(commonStart, title);
    if (SameLetters(name, CSwDocument::BackupFileName(commonStart, kCrossSectionsTitle)))
        name = CSwDocument::BackupFileName(commonStart, title + L"(1)");
    return name;
}

// The files an object of this title may be kept in: its own, and the one an earlier version
// wrote (LoadBackup reads that when its own is missing).
void AddBackupNames(std::vector<std::wstring>& names, const std::wstring& commonStart, const std::wstring& title)
{
    names.push_back(CSwDocument::UniqueBackupFileName(commonStart, title));
    names.push_back(LegacyObjectBackupFileName(commonStart, title));
}

bool BackupFileMissing(const std::wstring& commonStart, const std::wstring& title)
{
    std::vector<std::wstring> names;
    AddBackupNames(names, commonStart, title);
    std::error_code ignored;
    return std::none_of(names.begin(), names.end(), [&ignored](const std::wstring& name) {
        return std::filesystem::is_regular_file(NativePath(name.c_str()), ignored);
    });
}

// The files beside the part that are named as this part's backups of an object (not the
// cross-section file, nor another part's: see IsOwnBackupName) and are none of kept, the names
// compared without letter case, as a system that ignores it sees them.
std::vector<std::wstring> UnnamedBackupFiles(const std::wstring& commonStart, const std::vector<std::wstring>& kept)
{
    const std::filesystem::path start(NativePath(commonStart.c_str()));
    const std::string ownStart = start.filename().string();
    const std::filesystem::path folder = start.has_parent_path() ? start.parent_path() : std::filesystem::path(".");
    const std::wstring sections = CSwDocument::CrossSectionsBackupFileName(commonStart);
    std::vector<std::wstring> unnamed;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    {
        const std::string name = entry->path().filename().string();
        std::error_code ignored;
        if (!IsOwnBackupName(ownStart, name) || !entry->is_regular_file(ignored))
            continue;
        const std::wstring path = commonStart + WideFromUtf8(name.c_str() + ownStart.size());
        if (SameLetters(path, sections) ||
            std::any_of(kept.begin(), kept.end(), [&path](const std::wstring& k) { return SameLetters(path, k); }))
            continue;
        unnamed.push_back(path);
    }
    return unnamed;
}

// The ids of the objects of a backup file read whole; none when anything in it was left unread
// (damage, records of kinds this version does not read, a cloud without points) or it holds
// nothing, as no backup this part writes can be.
std::vector<std::wstring> ObjectIdsOfFile(const std::wstring& path)
{
    cScene scene(theApp.GetSettings());
    std::uint32_t emptyClouds = 0;
    if (CSwDocument::ReadBackupFile(path, scene, false, &emptyClouds) != cXLPFile::ResultOK || emptyClouds > 0)
        return {};
    std::vector<std::wstring> ids;
    for (ISceneObject* object : scene.GetContainer().GetList())
        ids.push_back(object->GetGUID() ? cScene::GuidToString(*object->GetGUID()) : L"");
    return ids;
}

} // namespace

// ---- Part storage ----

HRESULT CSwDocument::SaveToPartStorage()
{
    if (!m_iModel)
        return S_OK;
    // A stream this controller never read holds what the part was saved with: it comes into the
    // scene first, with what the backups hold of what it lacks, so that the write below keeps it.
    if (!m_bSceneLoaded)
        LoadStorageAndBackup();
    if (m_bStoredSceneUnreadable &&
        ShowMessage(Localise(L"The scan data stored in this part could not be read. Replace it with the scan data "
                             L"shown now?"),
                    swMbQuestion, swMbYesNo) != swMbHitYes)
        return S_OK;

    // The whole scene goes into memory first: the host replaces its stream with whatever the
    // storage stream holds once released, so only a scene written whole may reach it.
    cMemoryBinStream memory;
    std::uint32_t written;
    {
        cSceneFile file(&memory);
        const auto& list = m_Scene.GetContainer().GetList();
        written = WriteObjects(file, m_Scene, std::vector<ISceneObject*>(list.begin(), list.end()));
    }
    if (written != cXLPFile::ResultOK)
    {
        ShowMessage(Localise(L"Failed to save Halvenor data on the disk."));
        return S_OK;
    }

    bool copied = false;
    {
        cOpenedStorage storage(m_iModel, true);
        if (!storage.Given())
        {
            ShowMessage(Localise(L"Failed to save Halvenor data on the disk. Cannot get 3rd party storage"));
            return S_OK;
        }
        if (!storage.Stream())
        {
            ShowMessage(Localise(L"Failed to save Halvenor data on the disk. Cannot create IStream."));
            return S_OK;
        }
        std::vector<std::uint8_t> bytes = memory.TakeBytes();
        copied = CopyToStream(bytes, storage.Stream());
        // Gone before the host takes the stream's bytes at its release: a scan's scene is large.
        bytes = {};
    }
    if (!copied)
        ShowMessage(Localise(L"Failed to save Halvenor data on the disk."));
    else
        m_bStoredSceneUnreadable = 0;
    return S_OK;
}

HRESULT CSwDocument::LoadFromPartStorage()
{
    if (m_bSceneLoaded)
        return S_OK;
    m_bSceneLoaded = 1;
    if (!m_iModel)
        return S_OK;
    cScene read(theApp.GetSettings());
    std::uint32_t result;
    {
        cOpenedStorage storage(m_iModel, false);
        // A part that never held scan data has no stream: nothing to say. One whose tree has
        // features of this add-in lost its stream (its name damaged, say): the backups may still
        // bring their objects, and what they cannot bring is said once they were read.
        if (!storage.Stream())
        {
            m_bStoredSceneMissing = FeaturesWithoutObjects().empty() ? 0 : 1;
            return S_OK;
        }
        result = ReadStorageStream(storage.Stream(), read);
    }
    // What the scene holds already (made before the stream was read) stays beside what it held.
    if (IsRead(result))
        AdoptNewObjects(read);
    // Saving now would replace records this version could not read, or a damaged stream the user
    // may still recover with another installation: the save asks first.
    m_bStoredSceneUnreadable = result != cXLPFile::ResultOK ? 1 : 0;
    RebuildFeatureLinks();
    // The reader gives every mesh a title of its own: the feature names are the titles.
    SyncObjectTitlesWithFeatures();
    PrepareReadObjects();
    if (IsRead(result))
        HandBoundingBoxToHost();
    else
    {
        // Said once the backups were read, with what they brought back.
        m_bStoredSceneDamaged = 1;
        m_FeaturesOfDamagedStream = FeaturesWithoutObjects();
    }
    return S_OK;
}

std::vector<std::wstring> CSwDocument::FeaturesWithoutObjects()
{
    std::vector<std::wstring> names;
    for (const CComPtr<IFeature>& feature : GetModelFeatures(m_iModel))
    {
        const std::wstring id = GetFeatureZdID(feature);
        if (id.empty() || m_Scene.FindObjectByID(id, false))
            continue;
        CComBSTR name;
        feature->get_Name(&name);
        names.push_back(name ? static_cast<const wchar_t*>(name) : L"");
    }
    return names;
}

void CSwDocument::SayDamagedStream()
{
    if (!m_bStoredSceneDamaged)
        return;
    m_bStoredSceneDamaged = 0;
    const std::vector<std::wstring> lost = FeaturesWithoutObjects();
    std::vector<std::wstring> restored;
    for (const std::wstring& name : m_FeaturesOfDamagedStream)
        if (std::find(lost.begin(), lost.end(), name) == lost.end())
            restored.push_back(name);
    m_FeaturesOfDamagedStream.clear();

    CComBSTR title;
    if (m_iModel)
        m_iModel->GetTitle(&title);
    CString text;
    text.Format(LocaliseFormat(L"The scan data stored in %ls could not be read."),
                title ? static_cast<const wchar_t*>(title) : L"");
    std::wstring said = text.GetString();
    const auto list = [&said](const wchar_t* heading, const std::vector<std::wstring>& names) {
        if (names.empty())
            return;
        said += std::wstring(L"\n") + Localise(heading);
        for (std::size_t i = 0; i < names.size(); ++i)
            said += (i == 0 ? L"\n" : L", ") + names[i];
    };
    list(L"These features got their scans back from their backup files:", restored);
    list(L"These features have no scan, as no backup file held it:", lost);
    ShowMessage(said);
}

void CSwDocument::SayFeaturesWithoutData()
{
    const std::vector<std::wstring> names = FeaturesWithoutObjects();
    if (names.empty())
        return;
    std::wstring text = Localise(L"The scan data of these features could not be read:");
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? L"\n" : L", ") + names[i];
    ShowMessage(text);
}

// ---- Backup files ----

void CSwDocument::SplitPartPath(std::wstring& folder, const std::wstring& partPath, std::wstring& prefix)
{
    folder.clear();
    prefix.clear();
    if (partPath.find(L'.') == std::wstring::npos)
        return;
    const std::size_t separator = partPath.find_last_of(L"\\/");
    const std::size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    folder = partPath.substr(0, nameStart);
    prefix = partPath.substr(nameStart);
    if (const std::size_t dot = prefix.find_last_of(L'.'); dot != std::wstring::npos)
        prefix.erase(dot);
}

std::wstring CSwDocument::BackupFileName(const std::wstring& commonStart, const std::wstring& title)
{
    std::wstring name = title;
    for (wchar_t& c : name)
        if (c < L' ' || !IsValidFeatureName(std::wstring(1, c)))
            c = L'_';
    return commonStart + name + L".hvn";
}

std::wstring CSwDocument::UniqueBackupFileName(const std::wstring& commonStart, const std::wstring& title)
{
    std::wstring name = commonStart;
    for (const wchar_t c : title)
    {
        if (c == L'_')
            name += L"~u";
        else if (c == L'~')
            name += L"~~";
        else if (c < L' ' || !IsValidFeatureName(std::wstring(1, c)))
        {
            static constexpr wchar_t kHex[] = L"0123456789abcdef";
            const auto code = static_cast<std::uint32_t>(c);
            name += L"~x";
            for (int shift = 12; shift >= 0; shift -= 4)
                name += kHex[(code >> shift) & 0xF];
        }
        else
            name += c;
    }
    return name + L".hvn";
}

std::wstring CSwDocument::CrossSectionsBackupFileName(const std::wstring& commonStart)
{
    return commonStart + L"~cross-sections.hvn";
}

std::uint32_t CSwDocument::ReadStorageStream(IStream* stream, cScene& scene)
{
    cStorageBinStream bytes(stream);
    cSceneFile file(&bytes);
    return ReadSceneFrom(file, scene);
}

std::uint32_t CSwDocument::ReadBackupFile(const std::wstring& path, cScene& scene, bool keepTitles,
                                          std::uint32_t* emptyCloudsLeftOut)
{
    cSceneFile file(path.c_str(), false);
    if (!file.IsOpen())
        return cXLPFile::ResultNotOpen;
    file.SetKeepMeshTitles(keepTitles);
    const std::uint32_t result = ReadSceneFrom(file, scene);
    if (emptyCloudsLeftOut)
        *emptyCloudsLeftOut = file.GetEmptyCloudsLeftOut();
    return result;
}

void CSwDocument::SyncObjectTitlesWithFeatures()
{
    const bool eventsWereOn = m_Scene.DisableEvents() != 0;
    for (const CComPtr<IFeature>& feature : GetModelFeatures(m_iModel))
    {
        const std::wstring id = GetFeatureZdID(feature);
        ISceneObject* object = id.empty() ? nullptr : m_Scene.FindObjectByID(id, false);
        if (!object)
            continue;
        CComBSTR name;
        feature->get_Name(&name);
        object->SetTitle(name ? static_cast<const wchar_t*>(name) : L"");
    }
    if (eventsWereOn)
        m_Scene.EnableEvents();
}

void CSwDocument::SaveBackup(const std::wstring& partPath)
{
    if (partPath.empty())
        return;
    SyncObjectTitlesWithFeatures();
    std::wstring folder, prefix;
    SplitPartPath(folder, partPath, prefix);
    const std::wstring commonStart = folder + prefix + L"_";

    // The temporaries of killed saves of every file of this part, under whatever name its objects
    // had: a name after commonStart without "_" is no other part's (see UniqueBackupFileName).
    const std::filesystem::path start(NativePath(commonStart.c_str()));
    const std::string ownStart = start.filename().string();
    RemoveStaleTemporariesIn(start.parent_path().string(),
                             [&ownStart](std::string_view target) { return IsOwnBackupName(ownStart, target); });

    std::vector<ISceneObject*> meshes, clouds, surfaces, sections;
    bool sectionsChanged = false;
    for (ISceneObject* object : m_Scene.GetContainer().GetList())
    {
        if (dynamic_cast<ZD_SketchObject*>(object))
        {
            // The cross-section file holds every section, so that unchanged ones stay in it.
            sections.push_back(object);
            sectionsChanged = sectionsChanged || object->HasFlag40();
        }
        else if (!object->HasFlag40() &&
                 !(HasOwnBackupFile(*object) && BackupFileMissing(commonStart, object->GetTitle())))
            continue;
        else if (dynamic_cast<cMeshObject*>(object))
            meshes.push_back(object);
        else if (dynamic_cast<cVectorPointCloudObject*>(object))
            clouds.push_back(object);
        else if (dynamic_cast<ZD_SubDSurfaceObject*>(object))
            surfaces.push_back(object);
    }

    std::wstring firstFailure;
    const auto write = [&](const std::wstring& path, const std::vector<ISceneObject*>& objects) {
        cSceneFile file(path.c_str(), true);
        const bool ok = WriteObjects(file, m_Scene, objects) == cXLPFile::ResultOK;
        // A mark stays until its file was written, so the next save tries again.
        if (ok)
            for (ISceneObject* object : objects)
                object->SetFlag40State(false);
        else if (firstFailure.empty())
            firstFailure = path;
        return ok;
    };
    for (const std::vector<ISceneObject*>* list : {&meshes, &clouds, &surfaces})
        for (ISceneObject* object : *list)
        {
            const std::wstring path = UniqueBackupFileName(commonStart, object->GetTitle());
            // The file it was kept in before stays until the part that names this one is written.
            if (write(path, {object}) && object->GetGUID())
                m_ObjectBackups[cScene::GuidToString(*object->GetGUID())] = path;
        }
    if (sectionsChanged)
        write(CrossSectionsBackupFileName(commonStart), sections);
    if (!firstFailure.empty())
        ShowMessage(std::wstring(Localise(L"Failed to save the backup file:")) + L"\n" + firstFailure);
}

void CSwDocument::NoteObjectBackups(const std::wstring& commonStart)
{
    for (ISceneObject* object : m_Scene.GetContainer().GetList())
        if (HasOwnBackupFile(*object) && object->GetGUID())
            m_ObjectBackups.try_emplace(cScene::GuidToString(*object->GetGUID()),
                                        UniqueBackupFileName(commonStart, object->GetTitle()));
}

void CSwDocument::ClearUnnamedBackups(const std::wstring& partPath)
{
    if (partPath.empty())
        return;
    std::wstring folder, prefix;
    SplitPartPath(folder, partPath, prefix);
    const std::wstring commonStart = folder + prefix + L"_";

    std::vector<std::wstring> named;
    for (ISceneObject* object : m_Scene.GetContainer().GetList())
        if (HasOwnBackupFile(*object))
            AddBackupNames(named, commonStart, object->GetTitle());
    std::vector<std::wstring> kept = named;
    const auto keepKnownFile = [&](ISceneObject& object) {
        if (!object.GetGUID())
            return;
        const auto known = m_ObjectBackups.find(cScene::GuidToString(*object.GetGUID()));
        if (known != m_ObjectBackups.end())
            kept.push_back(known->second);
    };
    // A backup that could not be written leaves its object's earlier file the only copy beside
    // the part; Undo may bring a deleted object back, and its file with it.
    for (ISceneObject* object : m_Scene.GetContainer().GetList())
        if (HasOwnBackupFile(*object) && object->HasFlag40())
            keepKnownFile(*object);
    for (ISceneObject* object : m_Scene.GetKeptList())
        if (HasOwnBackupFile(*object))
        {
            AddBackupNames(kept, commonStart, object->GetTitle());
            keepKnownFile(*object);
        }
    RemoveOwnBackupsOtherThan(commonStart, kept);
    m_SavedBackupStart = commonStart;
    m_SavedBackupNames = std::move(named);
}

void CSwDocument::ClearBackupsKeptForUndo()
{
    if (m_SavedBackupStart.empty())
        return;
    RemoveOwnBackupsOtherThan(m_SavedBackupStart, m_SavedBackupNames);
    m_SavedBackupStart.clear();
    m_SavedBackupNames.clear();
}

void CSwDocument::RemoveOwnBackupsOtherThan(const std::wstring& commonStart, const std::vector<std::wstring>& kept)
{
    const std::set<std::wstring> known = KnownObjectIds();
    for (const std::wstring& path : UnnamedBackupFiles(commonStart, kept))
    {
        const std::filesystem::path native(NativePath(path.c_str()));
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(native, error);
        const std::filesystem::file_time_type written =
            error ? std::filesystem::file_time_type() : std::filesystem::last_write_time(native, error);
        if (error)
            continue;
        // A user's scene kept under such a name is read once, not at every save.
        const auto [found, added] = m_BackupCandidates.try_emplace(path);
        stBackupCandidate& candidate = found->second;
        if (added || candidate.size != size || candidate.written != written)
            candidate = {size, written, ObjectIdsOfFile(path)};
        const std::vector<std::wstring>& ids = candidate.ids;
        if (ids.empty() ||
            !std::all_of(ids.begin(), ids.end(), [&known](const std::wstring& id) { return known.contains(id); }))
            continue;
        m_BackupCandidates.erase(path);
        std::filesystem::remove(native, error);
    }
}

std::set<std::wstring> CSwDocument::KnownObjectIds()
{
    std::set<std::wstring> ids;
    for (const auto& [id, file] : m_ObjectBackups)
        ids.insert(id);
    const auto add = [&ids](ISceneObject* object) {
        if (object->GetGUID())
            ids.insert(cScene::GuidToString(*object->GetGUID()));
    };
    std::for_each(m_Scene.GetContainer().GetList().begin(), m_Scene.GetContainer().GetList().end(), add);
    std::for_each(m_Scene.GetKeptList().begin(), m_Scene.GetKeptList().end(), add);
    return ids;
}

bool CSwDocument::LoadBackup(const std::wstring& partPath)
{
    if (partPath.empty() || !m_iModel)
    {
        SayDamagedStream();
        return false;
    }
    std::wstring folder, prefix;
    SplitPartPath(folder, partPath, prefix);
    const std::wstring commonStart = folder + prefix + L"_";

    bool loaded = false;
    bool missing = false;
    // Only the feature's own object is taken from its file: a file under an earlier version's
    // name may hold another part's object of the same name.
    const auto readObject = [&](const std::wstring& path, const std::wstring& id) {
        cScene scene(theApp.GetSettings());
        if (!IsRead(ReadBackupFile(path, scene)))
            return false;
        ISceneObject* object = scene.FindObjectByID(id, false);
        if (!object || !scene.RemoveObject(object))
            return false;
        if (!m_Scene.AddObject(object))
        {
            delete object;
            return false;
        }
        loaded = true;
        return true;
    };
    const auto readSections = [&](const std::wstring& path) {
        cScene scene(theApp.GetSettings());
        if (!IsRead(ReadBackupFile(path, scene)))
            return false;
        AdoptNewObjects(scene);
        loaded = true;
        return true;
    };
    for (const CComPtr<IFeature>& feature : GetModelFeatures(m_iModel))
    {
        const std::wstring id = GetFeatureZdID(feature);
        if (id.empty() || m_Scene.FindObjectByID(id, false))
            continue;
        CComBSTR name;
        feature->get_Name(&name);
        const std::wstring title = name ? static_cast<const wchar_t*>(name) : L"";
        // Cross-section features have no file of their own: they count as missing here.
        if (!readObject(UniqueBackupFileName(commonStart, title), id) &&
            !readObject(LegacyObjectBackupFileName(commonStart, title), id))
            missing = true;
    }
    if (missing && !readSections(CrossSectionsBackupFileName(commonStart)))
        readSections(BackupFileName(commonStart, kCrossSectionsTitle));
    RebuildFeatureLinks();
    SyncObjectTitlesWithFeatures();
    NoteObjectBackups(commonStart);
    if (loaded)
    {
        PrepareReadObjects();
        HandBoundingBoxToHost();
    }
    // A damaged or missing stream is said now, with what the backups could not bring back.
    SayDamagedStream();
    if (m_bStoredSceneMissing)
    {
        m_bStoredSceneMissing = 0;
        SayFeaturesWithoutData();
    }
    return loaded;
}

// ---- Reconnection ----

stHandedScene CSwDocument::HandOverScene()
{
    stHandedScene handed;
    handed.scene = std::make_unique<cScene>(theApp.GetSettings());
    handed.loaded = m_bSceneLoaded != 0;
    handed.unreadable = m_bStoredSceneUnreadable != 0;
    const auto& list = m_Scene.GetContainer().GetList();
    const std::vector<ISceneObject*> objects(list.begin(), list.end());
    for (ISceneObject* object : objects)
        if (m_Scene.RemoveObject(object) && !handed.scene->AddObject(object))
            delete object;
    return handed;
}

void CSwDocument::TakeOverScene(stHandedScene& handed)
{
    if (!handed.scene)
        return;
    AdoptNewObjects(*handed.scene);
    m_bSceneLoaded = handed.loaded ? 1 : 0;
    m_bStoredSceneUnreadable = handed.unreadable ? 1 : 0;
    RebuildFeatureLinks();
    SyncObjectTitlesWithFeatures();
    if (m_Scene.GetObjectCount() > 0)
        HandBoundingBoxToHost();
}

// ---- Shared steps ----

void CSwDocument::RebuildFeatureLinks()
{
    long count = 0;
    if (!m_iModel || FAILED(m_iModel->GetFeatureCount(&count)))
        return;
    for (long i = 0; i < count; ++i)
    {
        CComPtr<IDispatch> found;
        m_iModel->FeatureByPositionReverse(i, &found);
        CComQIPtr<IFeature> feature(found);
        if (!feature)
            continue;
        const tSceneFeaturePtr sceneFeature = std::make_shared<cHostSceneFeature>(feature);
        if (ISceneObject* object = m_Scene.FindSceneObjectByFeatureID(sceneFeature, false))
            m_Scene.SetFeature(object, sceneFeature);
    }
}

void CSwDocument::PrepareReadObjects()
{
    for (ISceneObject* object : m_Scene.GetContainer().GetList())
        if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(object))
        {
            cloud->RebuildPointTree();
            cloud->UpdateStatistics(true);
        }
        else if (auto* freeform = dynamic_cast<ZD_SubDSurfaceObject*>(object))
        {
            ZD_SubDSurface* surface = freeform->GetData();
            if (surface && surface->GetPatches().GetCount() == 0)
            {
                surface->Update(ProcessorCount, true, true, true);
                surface->BuildPatches();
            }
        }
}

std::size_t CSwDocument::AdoptNewObjects(cScene& from)
{
    const auto& list = from.GetContainer().GetList();
    const std::vector<ISceneObject*> objects(list.begin(), list.end());
    std::size_t adopted = 0;
    for (ISceneObject* object : objects)
    {
        const GUID* guid = object->GetGUID();
        if (!guid || m_Scene.FindObjectByID(cScene::GuidToString(*guid), true) || !from.RemoveObject(object))
            continue;
        if (!m_Scene.AddObject(object))
        {
            delete object;
            continue;
        }
        ++adopted;
    }
    return adopted;
}

long CSwDocument::ShowMessage(const std::wstring& text, long icon, long buttons)
{
    long pressed = 0;
    if (m_iSldWorks)
        m_iSldWorks->SendMsgToUser2(CComBSTR(text.c_str()), icon, buttons, &pressed);
    return pressed;
}
