/*
 * Checks the arguments, opens the file and hands it to the matching reader or writer, then settles
 * what becomes of it. The ASCII exports share one open, write and close path that takes the writer
 * as a callable; the PIF export goes through the same stages with its own writer object. In both,
 * replacing the target is the last step, reached after the writer has reported success.
 */
#include "appkernel/fileformatslib/3d/pointfileentries.h"

#include "appkernel/core/grid/cvertexgrid.h"
#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/fileformatslib/3d/casciipointfile.h"
#include "appkernel/fileformatslib/3d/catomicfilewriter.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "appkernel/fileformatslib/3d/pifgridscan.h"

namespace
{

template <typename tWrite>
bool ExportWith(const wchar_t* path, tWrite write)
{
    stAsciiPointFile file;
    if (!DetectAsciiLayout(file, path, true))
        return false;
    if (!write(file))
    {
        // Close would put the partial file in place, so a failed or cancelled write has to leave
        // through Abandon.
        file.Abandon();
        return false;
    }
    return file.Close();
}

} // namespace

bool ImportAsciiPoints(cPointCloud* cloud, const wchar_t* path, IProcProgress* progress)
{
    if (!cloud)
        return false;
    stAsciiPointFile file;
    if (!DetectAsciiLayout(file, path, false))
    {
        // The old points go even when no layout is found, so they cannot be taken for the file's
        // content.
        cloud->Clear();
        return false;
    }
    const bool read = ReadAsciiPointLines(file, cloud, progress);
    file.Close();
    return read;
}

bool ExportAsciiPoints(cPointCloud* cloud, const wchar_t* path, IProcProgress* progress)
{
    // The null test comes first, so nothing is created on disk for a missing cloud.
    return cloud && ExportWith(path, [&](stAsciiPointFile& file) { return WriteAsciiPoints(file, *cloud, progress); });
}

bool ExportUndeletedAsciiPoints(cPointCloud* cloud, const wchar_t* path, IProcProgress* progress)
{
    return cloud &&
           ExportWith(path, [&](stAsciiPointFile& file) { return WriteUndeletedAsciiPoints(file, *cloud, progress); });
}

bool ImportPIF(cVertexGrid* grid, const wchar_t* path, IProcProgress* progress)
{
    if (!grid)
        return false;
    std::FILE* file = OpenFile(path, "rb");
    if (!file)
        return false;
    if (!IsRegularFile(file))
    {
        std::fclose(file);
        return false;
    }
    return ReadPIF(*grid, progress, &file);
}

bool ExportPIF(cVertexGrid* grid, const wchar_t* path)
{
    cAtomicFileWriter writer;
    if (!grid || !writer.Open(path))
        return false;
    // Returning without Commit leaves the target file as it was.
    if (!WritePIFStream(*grid, writer.GetFile()))
        return false;
    return writer.Commit();
}
