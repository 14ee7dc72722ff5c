// The simple reader: the file's root record, the number of scans, each scan's header and sizes,
// without touching point data.
#pragma once

#include <memory>

#include "platform/e57/e57simpledata.h"

namespace e57
{

class ReaderImpl;

class Reader
{
public:
    // Opens filePath; throws E57Exception when it cannot be opened or is not a sound E57 file.
    Reader(const ustring& filePath, const ReaderOptions& options = {});
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool IsOpen() const;
    bool Close();

    // Each returns false when the reader is closed (or the index is outside the scans) and throws
    // E57Exception when an element has the wrong kind.
    bool GetE57Root(E57Root& fileHeader) const;
    int64_t GetData3DCount() const;
    bool ReadData3D(int64_t dataIndex, Data3D& data3DHeader) const;
    // rowMax and columnMax: grid size from the index bounds or the prototype (0 when not gridded);
    // pointsSize: records of "points"; groupsSize and countSize: line groups and the largest point
    // count of a group (0 without grouping); bColumnIndex: the groups run along columns.
    bool GetData3DSizes(int64_t dataIndex, int64_t& rowMax, int64_t& columnMax, int64_t& pointsSize,
                        int64_t& groupsSize, int64_t& countSize, bool& bColumnIndex) const;

private:
    std::unique_ptr<ReaderImpl> m_impl;
};

} // namespace e57
