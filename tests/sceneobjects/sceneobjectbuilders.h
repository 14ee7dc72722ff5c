#pragma once
// Objects for the scene-object tests: a cross-section sketch with constraints in a turned frame,
// a symmetric freeform cage, a grid mesh and a point cloud.
#include <gtest/gtest.h>

#include "appkernel/core/system/processorcount.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "sceneobjects/objects/zd_sketchobject.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "sketch/curves/st_tarccurve.h"
#include "sketch/curves/st_tlinecurve.h"
#include "tests/sketch/curvefixtures.h"
#include "tests/streams/scenebuilders.h"
#include "tests/subd/cagebuilders.h"

namespace sceneobjectstest
{

// A frame turned about z by 30 degrees and moved, so that local and world coordinates differ.
inline tMatrix34d SectionFrame() { return curvetest::TurnedFrame(0.5235987755982988, tVector3d(3, -2, 1.5)); }

// Two lines and an arc of a section, joined end to end by two coincidence constraints and one
// whole-curve constraint, with two loose sketch points and one display polyline.
inline ZD_SketchObject* MakeSectionSketch(const wchar_t* title)
{
    auto* object = new ZD_SketchObject();
    ZD_Sketch& sketch = *object->GetSketch();
    const tMatrix34d frame = SectionFrame();
    sketch.SetKind(ZD_Sketch::KindFixedFrame);
    sketch.SetFrame(frame);
    sketch.SetSectionSketch(true);
    auto* a = new ST_TLineCurve;
    EXPECT_TRUE(a->Set({0, 0, 0}, {4, 0, 0}, frame, 0.0f));
    auto* arc = new ST_TArcCurve;
    EXPECT_TRUE(arc->SetThreePoints({4, 0, 0}, {5, 1, 0}, {4, 2, 0}, frame, false));
    auto* b = new ST_TLineCurve;
    EXPECT_TRUE(b->Set({4, 2, 0}, {0, 2, 0}, frame, 0.0f));
    for (ST_ICurve* child : {static_cast<ST_ICurve*>(a), static_cast<ST_ICurve*>(arc), static_cast<ST_ICurve*>(b)})
    {
        child->SetSectionSketch(true);
        EXPECT_TRUE(sketch.AddCurve(child));
    }
    const auto constrain = [&](std::int32_t type, ST_ICurve* first, std::int32_t i, ST_ICurve* second, std::int32_t j) {
        TD_Constrain c;
        c.type = type;
        c.first = first;
        c.firstIndex = i;
        c.second = second;
        c.secondIndex = j;
        EXPECT_TRUE(sketch.GetConstraints().Add(c));
    };
    constrain(2, a, 1, arc, 0);
    constrain(2, arc, 1, b, 0);
    constrain(12, b, -1, nullptr, -1);
    sketch.GetSketchPoints() = {tVector3f(1, 2, 3), tVector3f(-4, 5.5f, 0)};
    tSectionPolyline polyline;
    polyline.AddPoint3f(tVector3f(0, 0, 0));
    polyline.AddPoint3f(tVector3f(1, 1, 0));
    polyline.flag = 1;
    sketch.GetPolylines().Add(polyline);
    object->SetTitle(title);
    object->SetFlag08();
    return object;
}

// The half cube x <= 0 mirrored about x = 0: a closed, symmetric cage of 10 faces.
inline ZD_SubDSurfaceObject* MakeSymmetricSurface(const wchar_t* title)
{
    auto* object = new ZD_SubDSurfaceObject();
    ZD_SubDSurface& surface = *object->GetSurface();
    BuildHalfCube(surface);
    surface.SetSymmetryPlane(PlaneX0());
    surface.RebuildMirroredHalf();
    object->SetTitle(title);
    object->SetFlag08();
    return object;
}

// The grid mesh of the stream tests.
using ::MakeGridMesh;

inline cVectorPointCloudObject* MakeCloud(std::uint32_t n)
{
    auto* object = new cVectorPointCloudObject(ProcessorCount, 100000);
    cVectorPointCloud& cloud = *object->GetCloud();
    for (std::uint32_t i = 0; i < n; ++i)
        cloud.AddPoint(tVector3f(float(i), -float(i), 0.5f), tVector3f(0, 0, 1));
    cloud.m_bHasNormals = 1;
    object->SetTitle(L"Room scan");
    object->SetFlag08();
    return object;
}

} // namespace sceneobjectstest
