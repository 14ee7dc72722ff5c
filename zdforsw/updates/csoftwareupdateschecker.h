#pragma once
// The update check: asks the maker's update endpoint over HTTP(S) for the version it offers and
// compares it with the running one. It runs on the calling thread and blocks it; every network
// step is bounded by a one-second time-out, and the whole check reads at most 1024 bytes. What is
// read is only parsed as a version text (see versiontext.h), never run or opened.
//
// The check has no state; an instance lives for one command.
#include "appservices/versiontext.h"

#include <cstdint>

class cSoftwareUpdatesChecker
{
public:
    enum class eOutcome
    {
        Newer,     // the offered version is newer than the running one
        NotNewer,  // the same or an older one
        Unknown,   // the endpoint could not be reached or sent nothing
        NoVersion, // it answered with an error status (no version file, a server fault)
    };

    virtual ~cSoftwareUpdatesChecker() = default;

    // True only when the version file at address offers a newer version; any failure is false.
    bool IsNewerVersionAvailable(const wchar_t* address, std::uint16_t major, std::uint16_t minor, std::uint16_t build,
                                 std::uint16_t revision);

    // The same check, telling a failed one from an up-to-date answer, so that the user is not told
    // that the version is the latest when nobody answered.
    eOutcome CheckVersion(const wchar_t* address, const tSoftwareVersion& running);
};
