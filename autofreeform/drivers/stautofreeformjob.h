#pragma once
// One automatic freeform run: the scan, the cage to fill and the remesher's settings, filled by the
// caller and read by the two drivers (only the diagnostic fields are written back), and the status
// values the drivers answer.

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/win32/files.h"

class cMesh;
class cMeshSearchTree;
class IProcProgress;
class ST_CSubDSurface;

struct stAutoFreeformJob
{
    // The scan mesh and the cage to fill (its old content is discarded).
    cMesh* mesh = nullptr;
    ST_CSubDSurface* surface = nullptr;
    std::int32_t targetFaceCount = 1000;
    bool selectedOnly = false;
    // Smooths the exported copy for the quad remesher (as selectedOnly does).
    bool smoothExport = false;
    // Pulls the cage onto the scan; the scan's search tree (evaluator) is used when it is given.
    bool fitToScan = true;
    float curvatureAdaptivity = 50.0f;
    // Folder of the add-in, ending in a separator; the remeshers lie there under their fixed names.
    std::wstring addInFolder;
    // When not empty, the remesher program to run instead of the one in the add-in folder.
    std::wstring remesherProgram;
    // A remesher still running after this long is stopped and the run fails.
    std::chrono::milliseconds remesherTimeLimit{std::chrono::minutes(30)};
    cMeshSearchTree* evaluator = nullptr;
    IProcProgress* progress = nullptr;
    // The quad remesher's last-write time (local time) and what a failed run left to explain it
    // (the command that ran and how it ended; the quad remesher's progress text and export counts).
    SYSTEMTIME diagnosticDate{};
    std::wstring diagnosticText;
    // The signal the remesher died of (RemesherKilled), else 0.
    int remesherSignal = 0;
};

// The drivers' answers; 0 to 3 as the add-in has always answered them, the rest for the ends of a
// remesher run that must not pass for success.
namespace autofreeform
{
constexpr std::int32_t Success = 0;
constexpr std::int32_t InputNotWritten = 1; // no scan or cage; work folder, input or settings not made
constexpr std::int32_t NoResultFile = 2;
constexpr std::int32_t ResultNotRead = 3;
constexpr std::int32_t RemesherFailed = 4; // exited with a non-zero code
constexpr std::int32_t RemesherTimedOut = 5;
constexpr std::int32_t Cancelled = 6;
constexpr std::int32_t RemesherNotStarted = 7; // the program could not be started
constexpr std::int32_t RemesherKilled = 8;     // died of a signal
} // namespace autofreeform
