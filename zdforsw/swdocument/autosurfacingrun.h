#pragma once
// The automatic freeform run of the Automatic Surfacing page: the page's choices become the job of
// the quad-remesher driver, which runs the external remesher (from an argument vector, with a time
// limit, in a private work folder removed after every run) and fills the target surface. Support
// gets a diagnostic line with the date of the remesher's program file. Runs on the calling thread.

#include <cstdint>
#include <string>

#include "platform/win32/files.h"

class IProcProgress;
class cMeshObject;
class ST_CSubDSurface;

// The remesher's curvature adaptivity for the page's quality: 0, 50, 75 and 100 for 0 to 3, 50 for
// any other value.
float CurvatureAdaptivityForQuality(std::int32_t quality);

// The driver's mirror flags for the page's symmetry choice: 1, 2 and 4 for 1 to 3, 0 otherwise.
std::uint32_t SymmetryFlagsForChoice(std::int32_t symmetry);

// "\r\nDiagnostic information: " (localised) and the date as day.month.(year - 2000) without
// leading zeros (5.3.24); "unknown" in place of a date that was never read (year 0).
std::wstring DiagnosticLine(const SYSTEMTIME& programDate);

// Runs the remesher on the scan object's mesh into surface: true when the driver answered success.
// A scan with a point evaluator waits until its tree is ready (a bounded wait that the progress's
// cancel ends, which fails the run). optionFlag is the page's selected-only choice. When errorText
// is given, the diagnostic line is appended to it on every run, followed on failure by why it
// failed (see reason) and what the driver reported. programFolder holds the remesher program (the add-in's folder). When reason is
// given, a failed run leaves there why it failed, translated, in the words the command line uses
// ("the remesher's result holds no usable quads"); a cancelled run leaves it empty.
bool RunAutoFreeform(cMeshObject* scan, std::int32_t targetQuadCount, std::int32_t quality, std::int32_t symmetry,
                     std::uint8_t optionFlag, ST_CSubDSurface* surface, IProcProgress* progress,
                     std::wstring* errorText, const std::wstring& programFolder, std::wstring* reason = nullptr);
