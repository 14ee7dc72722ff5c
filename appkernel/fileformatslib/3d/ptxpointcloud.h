#pragma once
// PTX multi-scan import as one point cloud: every measured point of every scan, placed with its
// scan's matrix, with its colour (or its intensity as a grey level), untriangulated. The file
// layout is described in cptxscanreader.h.

#include <string>

class cVectorPointCloud;
class IProcProgress;

// Appends the measured points of every scan to target (the payload of a point-cloud object):
// each point scaled by unitScale, placed, as a record with flags, normal and index 0, deviation
// unset (FLT_MAX) and the colour bytes r, g, b of a 7-field file (0 for a 4-field file, alpha 0),
// beside the packed colour (r, g, b, 255), or (i, i, i, 255) with i the low byte of intensity x 255
// for 4-field files. Points (0, 0, 0) were not measured and are left out. step thins each scan:
// the first point is always read; of those after it, number k (from 0) is kept when k mod step is
// 0 (a step below 1 counts as 1). The target's colour array is kept one word per point.
//
// True when the file ends after a whole scan (even when no point was measured), or when a header
// that cannot be read ends the import after at least one point. False for a file that cannot be
// opened, a broken header or first point line, a grid larger than the file could hold, or a point
// that cannot be read; scans completed before a failure stay in the target, and error (when given)
// says why.
bool ReadPTXPointCloud(const wchar_t* path, double unitScale, int step, cVectorPointCloud* target,
                       IProcProgress* progress, std::string* error = nullptr);
