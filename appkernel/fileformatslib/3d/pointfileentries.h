#pragma once
// Entry functions that open a point file or a grid scan by path and run its reader or writer.
// Writers build the file under a temporary name and put it in place only when it is complete.

class cPointCloud;
class cVertexGrid;
class IProcProgress;

// The cloud is emptied and filled from the file's detected layout (positions, or positions and
// normals). False when the file cannot be opened, holds no data line, or the read was cancelled.
bool ImportAsciiPoints(cPointCloud* cloud, const wchar_t* path, IProcProgress* progress);
// Every point as "x y z"; false when the file cannot be created, a write fails or the user
// cancels (the target is then left as it was).
bool ExportAsciiPoints(cPointCloud* cloud, const wchar_t* path, IProcProgress* progress);
// The same, leaving out the deleted points.
bool ExportUndeletedAsciiPoints(cPointCloud* cloud, const wchar_t* path, IProcProgress* progress);

bool ImportPIF(cVertexGrid* grid, const wchar_t* path, IProcProgress* progress);
bool ExportPIF(cVertexGrid* grid, const wchar_t* path);
