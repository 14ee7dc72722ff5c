/*
 * Keeps the stations of a path in a deque and owns their profile curves through raw pointers,
 * deleting a curve when it is replaced, cleared or destroyed with the settings. Access by index
 * goes through the checked At.
 */
#include "sketch/profiles/stationprofilesettings.h"

#include <stdexcept>

tStationProfileSettings::~tStationProfileSettings() { ClearProfiles(); }

tProfileStation& tStationProfileSettings::At(int index)
{
    // The negative test comes first because the cast would turn -1 into a huge unsigned value.
    if (index < 0 || static_cast<std::size_t>(index) >= m_Stations.size())
        throw std::out_of_range("invalid deque<T> subscript");
    return m_Stations[static_cast<std::size_t>(index)];
}

const tProfileStation& tStationProfileSettings::At(int index) const
{
    return const_cast<tStationProfileSettings*>(this)->At(index);
}

int tStationProfileSettings::AddStation(ST_ICurve* profile, double parameter)
{
    m_Stations.push_back({profile, parameter, 0});
    return static_cast<int>(m_Stations.size() - 1);
}

void tStationProfileSettings::SetStationProfile(ST_ICurve* profile, int index)
{
    tProfileStation& station = At(index);
    // Storing the same curve again must not delete it, or the station would keep a dangling
    // pointer.
    if (station.profile != profile)
        delete station.profile;
    station.profile = profile;
    station.flag = 0;
}

ST_ICurve* tStationProfileSettings::GetStationProfile(int index) const { return At(index).profile; }

double tStationProfileSettings::GetStationParameter(int index) const { return At(index).parameter; }

void tStationProfileSettings::ClearProfiles()
{
    for (tProfileStation& station : m_Stations)
    {
        delete station.profile;
        // Nulling the pointer keeps a later clear or the destructor from deleting the curve twice.
        station.profile = nullptr;
        station.flag = 0;
    }
}

void tStationProfileSettings::Reset()
{
    ClearProfiles();
    // The curves must be deleted before this swap, which discards the pointers to them.
    std::deque<tProfileStation>().swap(m_Stations);
    extension = 0.2;
    joinAll = 1;
    sampleCount = 10;
    profileType = ProfileSpline;
    orientation = AlongPath;
}
