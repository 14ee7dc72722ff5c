#pragma once
// STEP output of a part's geometry (AP214, lengths in metres as the host keeps them): its bodies,
// its loose surfaces (each as a face over its natural range; unbounded ones, planes, are left out)
// and its reference geometry (a plane as a square face of planeSize about its origin, an axis as a
// line edge between its two points, a point as a vertex), all in one compound. Each sketch is a
// compound of its own: an edge per segment that is not construction geometry and a vertex per
// point that no segment uses, in model coordinates (STEP's wireframe, which other systems read as
// curves).
//
// The file is written beside the target under a temporary name and renamed over it, so a failed
// write leaves what was there before.
#include "platform/host/geometry/interfaces/ibody2.h"
#include "platform/host/geometry/interfaces/irefgeometry.h"
#include "platform/host/geometry/interfaces/isketch.h"
#include "platform/host/geometry/interfaces/isurface.h"

#include "platform/atl/atlbase.h"

#include <filesystem>
#include <string>
#include <vector>

struct stStepContents
{
    std::vector<CComPtr<IBody2>> bodies;
    std::vector<CComPtr<ISurface>> surfaces;
    std::vector<CComPtr<IRefPlane>> planes;
    std::vector<CComPtr<IRefAxis>> axes;
    std::vector<CComPtr<IRefPoint>> points;
    std::vector<CComPtr<ISketch>> sketches;
    double planeSize = 0.1;
};

// False with the reason in error (when given) when nothing could be written: no geometry of this
// host among the contents, OCCT's translation failing, or the file not writable.
bool WriteStepFile(const std::filesystem::path& path, const stStepContents& contents, std::string* error = nullptr);
