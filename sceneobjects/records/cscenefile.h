#pragma once
// The native scene stream of a part document: cXLPFile with the records of the objects that live
// above the stream's own kinds, the freeform surface (kind 7) and the sketch (kind 16), read into
// and written from a document scene whose display colours every object read takes.
//
// Sketch record (kind 16): the 120-byte object header (state bit 0x20 at byte 35; bytes 108 to
// 114 announce the optional sections), name and identity blocks, the sketch's kind word as 0 or 1,
// the curve stream's version and revision (1, 11), the sketch's curve stream, then the sections:
// A the children's excluded bytes, B the sketch points, C the 376-byte constraint images, D the
// children's key points in the children's own frames, E the children's spline bytes, F the
// display polylines' points-only flags. Freeform record (kind 7): the object header (first word
// 4), name and identity blocks, then the cage stream.
#include <cstdint>

#include "streams/cxlpfile.h"

class cScene;
class ZD_SketchObject;
class ZD_SubDSurfaceObject;

class cSceneFile : public cXLPFile
{
public:
    static constexpr std::uint32_t CurveVersion = 1;
    static constexpr std::uint32_t CurveRevision = 11;

    using cXLPFile::cXLPFile;

    // As cXLPFile::ReadScene, applying the scene's display colours to every object read.
    std::uint32_t ReadScene(cScene* scene, std::uint8_t& units, std::uint8_t& vmajor, std::uint8_t& vminor,
                            std::uint8_t& vbuild);

    // Write when write is true, else read into object. 1, 2 (write failed) or 5 (read failed).
    std::uint32_t ReadWriteSketchObject(ZD_SketchObject* object, std::uint32_t* id, std::uint32_t* parent, bool write);
    std::uint32_t ReadWriteSubDObject(ZD_SubDSurfaceObject* object, std::uint32_t* id, std::uint32_t* parent,
                                      bool write);

protected:
    std::uint32_t GetExtraRecordKind(ISceneObject* object) override;
    std::uint32_t WriteExtraRecord(ISceneObject* object, std::uint32_t kind, std::uint32_t* id,
                                   std::uint32_t* parent) override;
    bool ReadsKind(std::uint32_t kind) const override;
    std::uint32_t ReadExtraRecord(cBase3DScene* scene, std::uint32_t kind, std::uint32_t* id,
                                  std::uint32_t* parent) override;
    void ApplyDisplayColours(ISceneObject* object) override;

private:
    bool WriteSketchSections(ZD_SketchObject& object);
    bool ReadSketchSections(ZD_SketchObject& object, const std::uint8_t* header);

    cScene* m_pScene = nullptr;
};
