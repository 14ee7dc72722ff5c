/*
 * Gathers scan and point counts from an E57 file's headers. Open checks the format name, then adds
 * up the point count of each scan, and sets ok only after the last one. Each failure, thrown or
 * found by a check, ends up as text in the error field.
 */
#include "appkernel/fileformatslib/3d/e57loader.h"

#include <limits>

#include "appkernel/fileformatslib/3d/filepath.h"
#include "appkernel/fileformatslib/3d/readerreasons.h"
#include "platform/e57/e57exception.h"
#include "platform/e57/e57simplereader.h"

std::wstring FormatCountWithSpaces(std::uint64_t count)
{
    const std::wstring digits = std::to_wstring(count);
    std::wstring text;
    text.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i)
    {
        // Seven digits get a blank before index 1 (six left) and index 4 (three left); index 0 is
        // excluded, so six digits do not start with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += L' ';
        text += digits[i];
    }
    return text;
}

E57FileInfo E57Loader::Open(const wchar_t* path)
{
    E57FileInfo info;
    const std::string native = NativePath(path);
    try
    {
        e57::Reader reader(native);
        if (!reader.IsOpen())
        {
            info.error = "cannot be opened";
            return info;
        }
        e57::E57Root root;
        if (!reader.GetE57Root(root))
        {
            info.error = "the file header cannot be read";
            return info;
        }
        if (root.formatName.find("ASTM E57 3D") == std::string::npos)
        {
            info.error = "the format name \"" + root.formatName + "\" is not that of an E57 3D imaging file";
            return info;
        }
        const std::int64_t scans = reader.GetData3DCount();
        // The upper bound keeps the later cast to 32 bits exact. Zero scans pass, giving ok with a
        // total of 0.
        if (scans < 0 || scans > std::numeric_limits<std::uint32_t>::max())
        {
            info.error = "the file announces " + std::to_string(scans) + " scans";
            return info;
        }
        std::uint64_t total = 0;
        for (std::int64_t i = 0; i < scans; ++i)
        {
            e57::Data3D header;
            std::int64_t rows = 0, columns = 0, points = 0, groups = 0, groupCount = 0;
            bool columnIndex = false;
            if (!reader.ReadData3D(i, header) ||
                !reader.GetData3DSizes(i, rows, columns, points, groups, groupCount, columnIndex))
            {
                // Scans are indexed from 0 but numbered from 1 in messages.
                info.error = "the header of scan " + std::to_string(i + 1) + " cannot be read";
                return info;
            }
            // Comparing with the room left above total avoids a sum that wraps; the negative test
            // comes first because the cast would turn -1 into a huge count.
            if (points < 0 || static_cast<std::uint64_t>(points) > std::numeric_limits<std::uint64_t>::max() - total)
            {
                info.error = "scan " + std::to_string(i + 1) + " announces an impossible number of points";
                return info;
            }
            total += static_cast<std::uint64_t>(points);
        }
        info.scans = static_cast<std::uint32_t>(scans);
        info.pointTotal = total;
        info.pointTotalText = FormatCountWithSpaces(total);
        info.ok = true;
    }
    catch (const e57::E57Exception& e)
    {
        info.error = E57FailureReason(e, native);
    }
    catch (const std::exception& e)
    {
        info.error = PrintableReason(e.what());
    }
    return info;
}
