#pragma once
// The stations of a path: each a parameter along the path with an optional profile curve that it
// owns, and the settings the station builders read and write.

#include <cstdint>
#include <deque>

#include "sketch/curves/st_icurve.h"

struct tProfileStation
{
    ST_ICurve* profile = nullptr; // owned; none when empty
    double parameter = 0.0;       // along the path, in [0, 1]
    std::uint8_t flag = 0;
};

class tStationProfileSettings
{
public:
    enum ProfileType : std::uint8_t
    {
        ProfileSpline = 0,
        ProfileArc = 1,
        ProfileLine = 2
    };
    enum Orientation : std::uint8_t
    {
        AlongPath = 0,
        AlongZ = 1,
        AlongX = 2,
        AlongY = 3
    };

    tStationProfileSettings() = default;
    tStationProfileSettings(const tStationProfileSettings&) = delete;
    tStationProfileSettings& operator=(const tStationProfileSettings&) = delete;
    ~tStationProfileSettings();

    // Appends a station (flag 0) owning the profile; answers its index.
    int AddStation(ST_ICurve* profile, double parameter);
    // Deletes the profile the station held and stores the new one, clearing the flag. An index
    // outside the list throws std::out_of_range and changes nothing; so do the readers.
    void SetStationProfile(ST_ICurve* profile, int index);
    ST_ICurve* GetStationProfile(int index) const;
    double GetStationParameter(int index) const;
    std::uint32_t GetStationCount() const { return static_cast<std::uint32_t>(m_Stations.size()); }
    // Deletes every station's profile; the stations stay, with flag 0.
    void ClearProfiles();
    // ClearProfiles, removes every station and restores the defaults (the smoothing stays).
    void Reset();

    double extension = 0.2;
    double smoothing = 0.0;
    std::uint8_t joinAll = 1;
    std::uint32_t sampleCount = 10;
    std::uint8_t profileType = ProfileSpline;
    std::uint8_t orientation = AlongPath;

private:
    // The station at index; std::out_of_range outside the list.
    tProfileStation& At(int index);
    const tProfileStation& At(int index) const;

    std::deque<tProfileStation> m_Stations;
};
