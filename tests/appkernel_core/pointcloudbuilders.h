/*
 * Fills point clouds with seeded random points and records buffer traffic in memory instead of
 * sending it to GL. A test installs a cRecordingUploader through a cUploaderScope; calls made
 * through the installed uploader then end up in its public map and counters, which the test can
 * read. The scope keeps only raw pointers, so the recorder has to outlive it.
 */
#pragma once
// Synthetic scans for the point-cloud tests: points on the walls, floor and ceiling of a room
// with a little noise (the shape of a terrestrial scan), plus a recording stand-in for the GL
// buffer uploader.
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "appkernel/core/interfaces/iglbufferuploader.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"

// Points are appended to those the cloud already holds.
inline void FillRoomScan(cVectorPointCloud& cloud, std::uint32_t n, std::uint32_t seed, bool colours = false)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::normal_distribution<float> noise(0.0f, 0.002f);
    const float size[3] = {10.0f, 8.0f, 3.0f};
    cloud.m_Points.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i)
    {
        // The axis is face / 2 and odd faces take the far side: face 5 gives z near 3, face 2
        // gives y near 0.
        const unsigned face = random() % 6;
        const unsigned axis = face / 2;
        float p[3] = {unit(random) * size[0], unit(random) * size[1], unit(random) * size[2]};
        p[axis] = (face % 2 ? size[axis] : 0.0f) + noise(random);
        cloud.m_Points.emplace_back(p[0], p[1], p[2]);
        if (colours)
            cloud.m_Colours.push_back(cVectorPointCloud::PackColour(std::uint8_t(random()), std::uint8_t(random()),
                                                                    std::uint8_t(random()), 255));
    }
    cloud.m_bHasColours = colours ? 1 : 0;
    // The points were written straight into the vector, so a box computed earlier no longer fits.
    cloud.InvalidateBoundingBox();
}

// Keeps buffer contents in memory; creation can be made to fail after a number of calls.
class cRecordingUploader : public IGLBufferUploader
{
public:
    std::uint32_t CreateBuffer(const void* data, std::uint64_t bytes, bool elements) override
    {
        ++creates;
        // Failed calls count too, starting from 1. With failCreatesAfter = 2 every call from the
        // third on fails; with failCreate = 2 only the second does. The default -1 turns either
        // off.
        if ((failCreatesAfter >= 0 && creates > failCreatesAfter) || creates == failCreate)
            return 0;
        const std::uint32_t name = nextName++;
        const auto* b = static_cast<const std::uint8_t*>(data);
        buffers[name] = {std::vector<std::uint8_t>(b, b + bytes), elements};
        return name;
    }
    bool UpdateBuffer(std::uint32_t name, const void* data, std::uint64_t bytes) override
    {
        const auto it = buffers.find(name);
        // The size must match the one given at creation; refused updates are not counted.
        if (it == buffers.end() || it->second.bytes.size() != bytes)
            return false;
        ++updates;
        const auto* b = static_cast<const std::uint8_t*>(data);
        it->second.bytes.assign(b, b + bytes);
        return true;
    }
    void DeleteBuffer(std::uint32_t name) override
    {
        // Unknown names are counted as well, though erasing them changes nothing.
        ++deletes;
        buffers.erase(name);
    }

    struct stBuffer
    {
        std::vector<std::uint8_t> bytes;
        bool elements = false;
    };
    std::map<std::uint32_t, stBuffer> buffers;
    // Starts at 1 because 0 reports a failed creation.
    std::uint32_t nextName = 1;
    int creates = 0;
    int updates = 0;
    int deletes = 0;
    int failCreatesAfter = -1;
    int failCreate = -1;
};

// Installs an uploader for one scope.
class cUploaderScope
{
public:
    explicit cUploaderScope(IGLBufferUploader* uploader) : m_Previous(GetGLBufferUploader())
    {
        SetGLBufferUploader(uploader);
    }
    // Restoring the previous uploader lets scopes nest. Copying is deleted because a second
    // destructor would restore it again.
    ~cUploaderScope() { SetGLBufferUploader(m_Previous); }
    cUploaderScope(const cUploaderScope&) = delete;
    cUploaderScope& operator=(const cUploaderScope&) = delete;

private:
    IGLBufferUploader* m_Previous;
};
