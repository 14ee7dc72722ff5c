#pragma once
// The scene object of one scene sketch: cross-sections cut from a scan and the sketches the native
// scene stream reads back. The sketch always exists and is deleted with the object. Nothing of the
// sketch passes through the object's own persistence: the scene stream stores sketches with a
// record of its own, so Save and Load touch no stream and answer true.
#include "appkernel/core/math/talignedbbox.h"
#include "scene/tsceneobject.h"
#include "sketch/sketches/zd_sketch.h"

class ZD_SketchObject : public tSceneObject<ZD_Sketch>
{
public:
    // {C8A078EF-EE22-4002-85E6-A13C7CED4834}
    static constexpr GUID ClassId = {0xC8A078EF, 0xEE22, 0x4002, {0x85, 0xE6, 0xA1, 0x3C, 0x7C, 0xED, 0x48, 0x34}};

    ZD_SketchObject();

    bool SaveTxt(ITxtStream*) override { return false; }
    bool Save(IBinStream*, std::uint32_t, std::uint32_t) override { return HasData(); }
    bool LoadTxt(ITxtStream*) override { return false; }
    bool Load(IBinStream*, std::uint32_t, std::uint32_t) override { return HasData(); }
    GUID GetTypeGUID() override { return ClassId; }

    // The sketch's extents, kept in the object until the next call.
    const tAlignedBBox<float>* GetBoundingBox() override;
    // The world point at the centre of the sketch points inside the window: the children's
    // polyline vertices placed by the frame, or without children the section polylines' vertices.
    tVector3f PickPoint(const tMatrix34d* view, const float* at, float halfWidth, float halfHeight) override;

    ZD_Sketch* GetSketch() { return GetData(); }

private:
    tAlignedBBox<float> m_Box;
};
