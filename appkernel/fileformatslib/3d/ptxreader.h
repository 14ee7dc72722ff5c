#pragma once
// PTX multi-scan import as one triangulated mesh.
//
// A PTX file holds scans one after another, each a grid of points in the scanner's frame: the grid
// width and height, the scanner's position and axes (read and not used), a 4 x 4 placement matrix
// in row-vector form (rows 0 to 2 the rotation, row 3 the translation), then width x height point
// lines "x y z intensity" or "x y z intensity r g b". Points the scanner did not measure are 0 0 0.
// Each scan is triangulated in its own frame, filtered, placed and appended to the target mesh.

#include <string>

class cMesh;
class cPointImage;
class IProcProgress;

// Appends every scan of the file to the target mesh; the caller finishes it afterwards
// (cMesh::FinishMesh(true)). unitScale: millimetres per file unit. maxViewAngle: in degrees, the
// steepest view on a kept triangle (the import passes 85). maxEdgeLength: the longest kept edge,
// or any value not above 0 for twice the scan's mean edge length. swapRowsColumns: the points run
// column by column. step: every step-th grid row and column is used (0 counts as 1).
//
// True when the file ends after a whole scan, or when a scan header that cannot be read ends the
// import after at least one kept triangle. False for a file that cannot be opened, an unreadable
// scanner or matrix line, a first point line that is missing, 256 characters or longer, or not of
// 4 or 7 fields, a grid larger than the rest of the file could hold, a point that cannot be read,
// or grid memory that cannot be had; scans completed before stay in the target, and error (when
// given) says why.
bool ReadPTXFile(const wchar_t* path, double unitScale, double maxViewAngle, double maxEdgeLength, bool swapRowsColumns,
                 unsigned step, cMesh* target, IProcProgress* progress, std::string* error = nullptr);

// Builds the scan mesh of a grid into an empty mesh: a vertex for every step-th grid point, column
// by column (with step 1 grid point (x, y) is vertex x * height + y), two triangles per cell. Marks
// (flag 4) the triangles to keep: no unmeasured corner, not seen at a grazing angle from the
// scanner at the origin, no edge longer than the limit; and the vertices of the kept triangles.
void TriangulatePointGrid(const cPointImage& grid, cMesh* mesh, double maxViewAngle, double maxEdgeLength,
                          bool swapRowsColumns, unsigned step);
