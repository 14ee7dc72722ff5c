#pragma once
// The scene object of one freeform subdivision surface (New Freeform, Duplicate, cage templates
// and the scene stream create them). The surface always exists and is deleted with the object.
// The object's own persistence is the cage stream alone (version 3 written, 1 to 3 read), not the
// common object record; the scene stream wraps it with a record of its own. Selecting the object
// selects the whole cage; picking answers cage vertices in a window or the front-most point of the
// limit surface under the cursor.
#include "appkernel/core/math/talignedbbox.h"
#include "scene/tsceneobject.h"
#include "subd/scenesurface/zdsubdsurface.h"

class ZD_SubDSurfaceObject : public tSceneObject<ZD_SubDSurface>
{
public:
    // {1C9F1C41-B6AC-49AC-9E6F-F4C3F00128BC}
    static constexpr GUID ClassId = {0x1C9F1C41, 0xB6AC, 0x49AC, {0x9E, 0x6F, 0xF4, 0xC3, 0xF0, 0x01, 0x28, 0xBC}};

    ZD_SubDSurfaceObject();

    bool SaveTxt(ITxtStream*) override { return false; }
    bool Save(IBinStream* stream, std::uint32_t, std::uint32_t) override;
    bool LoadTxt(ITxtStream*) override { return false; }
    // The cage is emptied before it is read; a failed read leaves it as the cage reader left it.
    bool Load(IBinStream* stream, std::uint32_t, std::uint32_t) override;
    GUID GetTypeGUID() override { return ClassId; }

    // Every cage edge takes (true) or loses (false) both selection bits, then the object itself.
    void SetSelected(bool selected) override;
    const tAlignedBBox<float>* GetBoundingBox() override;
    // The world point at the centre of the visible cage vertices inside the window.
    tVector3f PickPoint(const tMatrix34d* view, const float* at, float halfWidth, float halfHeight) override;
    tVertex<float> PickVertex(const tMatrix34d& view, const float* at, float x, float y, double d1, double d2) override;
    // The point of the limit surface under (x, y) in view coordinates that lies nearest to the
    // viewer (largest view z; ties keep the face met first), with the normal and label of the
    // sample at its cell's first corner. A miss answers x = FLT_MAX with the invalid flag set.
    tVertex<float> PickSurface(const tMatrix34d& view, const tVector3f& at, float x, float y) const;

    ZD_SubDSurface* GetSurface() { return GetData(); }

private:
    tAlignedBBox<float> m_Box;
};
