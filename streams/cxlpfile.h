#pragma once
// The document-file stream and the native scene stream ("*.hvn" backups and the part's storage
// stream "HalvenorDataFile").
//
// A cXLPFile serves one save or one load. Over a file it writes under a temporary name beside the
// target and renames over the target only when the whole scene was written, so a failed save never
// damages the file that was there. Over a storage stream (any IBinStream the host hands in; kept,
// not owned) it reads and writes in place.
//
// Stream layout (little-endian): a 144-byte header (magic 0x37DC4EF7, 1, format version, vmajor,
// vminor, vbuild, units, 128 zero bytes), u32 record count N, N table entries (u32 kind, u32
// record start) and the records. Every count, index and offset read is checked against the bytes
// that remain and against the object it indexes: a damaged stream gives a result code, never a
// crash or an unbounded allocation.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "appkernel/core/interfaces/ibinstream.h"
#include "appkernel/core/system/cbinfile.h"
#include "scene/sceneguid.h"

class cBase3DScene;
class cMesh;
class cMeshObject;
class cMeshStatusObject;
struct stMeshStatusList;
class cVectorPointCloud;
class cVectorPointCloudObject;
class ISceneObject;
struct stTriangleSet;

class cXLPFile : public IBinStream
{
public:
    // Results of ReadScene, WriteScene and the record handlers.
    static constexpr std::uint32_t ResultOK = 1;
    static constexpr std::uint32_t ResultWriteFailed = 2;
    static constexpr std::uint32_t ResultNotOpen = 3;
    static constexpr std::uint32_t ResultReadFailed = 5;
    static constexpr std::uint32_t ResultNewerVersion = 6;
    static constexpr std::uint32_t ResultBadHeader = 7;
    static constexpr std::uint32_t ResultUnknownRecords = 9;

    static constexpr std::uint32_t Magic = 0x37DC4EF7;
    static constexpr std::uint32_t HighestReadableVersion = 4;
    static constexpr std::uint32_t HeaderSize = 144;
    // Record starts are stored as u32 and were read sign-extended by earlier readers: a record
    // must start below 2^31.
    static constexpr std::uint64_t RecordStartLimit = 0x80000000ull;

    // Record kinds of the table.
    static constexpr std::uint32_t KindPointCloud = 1;
    static constexpr std::uint32_t KindMesh = 4;
    static constexpr std::uint32_t KindSubDSurface = 7;
    static constexpr std::uint32_t KindSketch = 16;
    static constexpr std::uint32_t KindHiddenSet = 21;
    static constexpr std::uint32_t KindSelectedSet = 22;
    static constexpr std::uint32_t KindMeshStatus = 31;

    // Over a file: write creates it (under a temporary name until the save succeeds), otherwise
    // it is opened for reading. When the open fails the object stays usable, IsOpen is false and
    // every operation fails. Paths take '/' or '\\'.
    cXLPFile(const wchar_t* path, bool write);
    // Over the host's storage stream, which must outlive this object.
    explicit cXLPFile(IBinStream* storage);
    ~cXLPFile() override;
    cXLPFile(const cXLPFile&) = delete;
    cXLPFile& operator=(const cXLPFile&) = delete;

    // IBinStream, forwarded to the stream operations below.
    bool Read(void* buffer, std::uint32_t size, std::uint32_t* done) override { return ReadBytes(buffer, size, done); }
    bool Write(const void* buffer, std::uint32_t size, std::uint32_t* done) override
    {
        return WriteBytes(buffer, size, done);
    }
    bool Rewind() override { return RewindStream(); }
    std::uint64_t Tell() override { return TellStream(); }
    bool Seek(std::uint64_t position, bool fromStart) override { return SeekStream(position, fromStart); }
    // Never reports the end: readers judge by the result of each read.
    bool IsEOF() override { return false; }

    // Point-cloud record (kind 1): writes when write is true, else reads into object. 1, 2 or 5.
    virtual std::uint32_t ReadWritePointCloud(cVectorPointCloudObject* object, std::uint32_t* id, std::uint32_t* parent,
                                              bool write);

    // The stream operations. Over a file: false (Tell 0) when it is not open; Seek from the start
    // when fromStart is true, else back from the end. Over a storage stream: always from the start.
    virtual bool ReadBytes(void* buffer, std::uint32_t size, std::uint32_t* done);
    virtual bool WriteBytes(const void* buffer, std::uint32_t size, std::uint32_t* done);
    virtual bool RewindStream();
    virtual std::uint64_t TellStream();
    virtual bool SeekStream(std::uint64_t position, bool fromStart);

    // Frees the record table and the maps and closes the file. A file being written is renamed
    // over its target unless a write failed or a save was refused (then the temporary file is
    // removed and the target left as it was); false when that final step failed.
    bool Close();
    bool IsOpen() const { return m_bOpen; }

    // Writes the storable objects of the scene whose state bit 0x8 is set. 1 written, 2 failed
    // (a write failed, or the scene would not fit below the 2^31 record-start limit).
    std::uint32_t WriteScene(cBase3DScene* scene, std::uint8_t units, std::uint32_t formatVersion, std::uint8_t vmajor,
                             std::uint8_t vminor, std::uint8_t vbuild);
    // Reads the stream into the scene (normally empty). 1 read; 3 the file is not open; 5 the table
    // could not be read (scene untouched) or a record failed (the others are in the scene); 6 a
    // newer format; 7 not a scene stream; 9 records of kinds this reader does not know skipped.
    // The four values are set once the header is accepted. A point cloud whose record holds no
    // point, and that is not linked to a scan file its points come from (a link naming no file
    // counts as none), is left out of the scene (nothing in it to work on) and counted by
    // GetEmptyCloudsLeftOut.
    std::uint32_t ReadScene(cBase3DScene* scene, std::uint8_t& units, std::uint8_t& vmajor, std::uint8_t& vminor,
                            std::uint8_t& vbuild);

    // The point clouds the last ReadScene left out for holding no point.
    std::uint32_t GetEmptyCloudsLeftOut() const { return m_EmptyCloudsLeftOut; }

    // A mesh, point cloud or mesh selection state; a derived stream stores further kinds through
    // the record hooks below.
    static bool IsStorable(ISceneObject* object);

    // The blocks shared by the records: title, and GUID, build level, parent and child sets.
    bool ReadWriteName(ISceneObject* object, bool write);
    bool ReadWriteIdentity(ISceneObject* object, bool write);

    // Mesh record (kind 4) and its arrays.
    std::uint32_t ReadWriteMeshObject(cMeshObject* object, std::uint32_t* id, std::uint32_t* parent, bool write);
    std::uint32_t WriteMeshData(cMesh* mesh);
    std::uint32_t ReadMeshData(cMesh* mesh);
    // Triangle-set records: hidden (kind 21) and selected (kind 22), identical but for the kind.
    std::uint32_t ReadWriteHiddenSet(stTriangleSet* set, std::uint32_t* id, std::uint32_t* parent, bool write);
    std::uint32_t ReadWriteSelectedSet(stTriangleSet* set, std::uint32_t* id, std::uint32_t* parent, bool write);
    // Mesh selection-state record (kind 31).
    std::uint32_t ReadWriteMeshStatus(cMeshStatusObject* object, std::uint32_t* id, std::uint32_t* parent, bool write);

    // Parts of the point-cloud record.
    bool ReadWritePointSource(cVectorPointCloudObject* object, bool write);
    std::uint32_t WritePoints(cVectorPointCloud* cloud, bool withColours, bool withNormals);
    std::uint32_t ReadPoints(cVectorPointCloud* cloud, bool withColours, bool withNormals);
    std::uint32_t WritePointFlags(cVectorPointCloud* cloud);
    std::uint32_t ReadPointFlags(cVectorPointCloud* cloud);

    // What ReadScene gives every point-cloud object it creates (the application's point budget).
    void SetPointsBudget(std::uint64_t budget) { m_PointsBudget = budget; }
    // With this on, a mesh read keeps the title stored with it (when it has one) in place of the
    // common title every mesh of a part's own scene takes: the import of a backup names the new
    // scans as they were named.
    void SetKeepMeshTitles(bool keep) { m_bKeepMeshTitles = keep; }

protected:
    // Record hooks of a derived stream that stores further kinds of object. The record kind of an
    // object this class does not store, or 0.
    virtual std::uint32_t GetExtraRecordKind(ISceneObject*) { return 0; }
    // Writes the record of such an object: 1 or 2.
    virtual std::uint32_t WriteExtraRecord(ISceneObject*, std::uint32_t, std::uint32_t*, std::uint32_t*)
    {
        return ResultWriteFailed;
    }
    // Whether ReadScene reads records of that kind (the others are skipped).
    virtual bool ReadsKind(std::uint32_t kind) const;
    // Reads a record of a further kind and adds its object to the scene: 1, or a failure value.
    virtual std::uint32_t ReadExtraRecord(cBase3DScene*, std::uint32_t, std::uint32_t*, std::uint32_t*)
    {
        return ResultReadFailed;
    }
    // The document's display colours into an object ReadScene adds (mesh, surface or sketch colours
    // by kind); a plain scene has none.
    virtual void ApplyDisplayColours(ISceneObject*) {}
    // An object read under record identifier id, for the relinking after the load.
    void NoteReadObject(std::uint32_t id, ISceneObject* object) { m_ReadObjects[id] = object; }

    // The 120-byte object header of the mesh, freeform-surface and sketch records: first word
    // kindWord, the identifiers, GUID, front colour, state bits 0x1 and 0x10, the transparent flag
    // and, with flag20, state bit 0x20 at byte 35.
    void FillObjectHeader(ISceneObject* object, std::uint32_t kindWord, std::uint32_t id, std::uint32_t parent,
                          bool flag20, std::uint8_t* header);
    // Applies a read header to the object; false when its first word is not kindWord. With flag20
    // a byte 35 that is not 0 sets state bit 0x20.
    bool ApplyObjectHeader(ISceneObject* object, std::uint32_t kindWord, std::uint32_t* id, std::uint32_t* parent,
                           bool flag20, const std::uint8_t* header);
    static constexpr unsigned ObjectHeaderSize = 120;

    // Bytes from the position to the end of the stream (0 when unknown or past the end).
    std::uint64_t RemainingBytes();
    // True when count elements of elementSize bytes can still follow in the stream.
    bool CanHold(std::uint64_t count, std::uint64_t elementSize);
    // Whole arrays in transfers the stream takes (each below 4 GiB).
    bool ReadArray(void* data, std::uint64_t bytes);
    bool WriteArray(const void* data, std::uint64_t bytes);
    bool ReadU32(std::uint32_t& value) { return ReadBytes(&value, sizeof value, nullptr); }
    bool WriteU32(std::uint32_t value) { return WriteBytes(&value, sizeof value, nullptr); }

private:
    struct stTableEntry
    {
        std::uint32_t kind = 0;
        std::uint32_t start = 0;
    };

    bool IsFile() const { return m_pStorage == nullptr; }
    bool ReadGuid(GUID& guid);
    bool WriteGuid(const GUID& guid);
    // u32 n and n UTF-16 units; reading bounds n by the stream and refuses n above maxUnits,
    // writing stores at most maxUnits units (never half a surrogate pair).
    bool ReadText(std::wstring& text, std::uint32_t maxUnits = 0xFFFFFFFFu);
    bool WriteText(const wchar_t* text, std::uint32_t maxUnits = 0xFFFFFFFFu);
    bool ReadGuidSet(tGuidSet& set);
    bool WriteGuidSet(const tGuidSet& set);

    std::uint32_t ReadWriteTriangleSet(stTriangleSet* set, std::uint32_t kind, std::uint32_t* id, std::uint32_t* parent,
                                       bool write);
    // The 92-byte header of the set and selection-state records.
    bool ReadWriteSetHeader(std::uint32_t kind, std::uint32_t* id, std::uint32_t* parent, bool write);
    // u32 count and count u32 indices.
    bool ReadIndices(std::vector<std::uint32_t>& indices);
    bool WriteIndices(const std::vector<std::uint32_t>& indices);
    // A status list: the mesh GUID, then its indices.
    bool ReadStatusList(stMeshStatusList& list);
    bool WriteStatusList(const stMeshStatusList& list);
    bool ReadPointTreeSection(cVectorPointCloudObject* object);

    // Steps of the scene passes.
    std::uint32_t CountRecords(cBase3DScene* scene);
    std::uint32_t WriteRecords(cBase3DScene* scene);
    bool BeginRecord(std::uint32_t kind);
    std::uint32_t ReadRecord(cBase3DScene* scene, const stTableEntry& entry);
    // The set's indices count the stored triangles: those the mesh reader skipped are dropped
    // from it and the others renumbered to the mesh's triangles.
    void ApplyTriangleSet(cBase3DScene* scene, const stTriangleSet& set, std::uint32_t kind) const;
    static void Relink(cBase3DScene* scene);

    IBinStream* m_pStorage = nullptr;
    cBINFile m_File;
    bool m_bOpen = false;
    std::string m_TargetPath;
    std::string m_TemporaryPath;
    bool m_bFailed = false;

    std::vector<stTableEntry> m_Table;
    std::map<ISceneObject*, std::uint32_t> m_WrittenIds;
    std::map<std::uint32_t, ISceneObject*> m_ReadObjects;
    std::uint32_t m_EmptyCloudsLeftOut = 0;
    // Per mesh read, the stored indices (ascending) of the triangles it skipped.
    std::map<const cMesh*, std::vector<std::uint32_t>> m_SkippedTriangles;
    std::uint32_t m_NextId = 1;
    std::uint32_t m_TableIndex = 0;

    std::uint64_t m_StreamSize = 0;
    bool m_bStreamSizeKnown = false;
    bool m_bKeepMeshTitles = false;
    std::uint64_t m_PointsBudget;
};
