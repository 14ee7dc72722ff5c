#pragma once
// The two drivers of automatic freeform: the scan region goes to an external quad remesher through
// exchange files in a private work folder (removed when the run ends), the remesher runs as a child
// process while the progress display stays alive (cancellable, with the job's time limit), and its
// quad mesh becomes the job's cage, pulled onto the scan when the job asks. Both run on the calling
// thread and answer a status of autofreeform:: (0 success; a result that leaves no face once the
// two-edge vertices are dissolved is not read). The progress display is ended on every return
// path.

#include <cstdint>
#include <string>

struct stAutoFreeformJob;

// Through "instantmeshes.exe" (binary PLY in, OBJ quads out). inputPath receives the path the input
// was written to (gone with the work folder when the driver returns). scale takes scan units to
// exchange units (the add-in passes 1000). Writes the job's diagnostic text when the remesher run
// fails.
std::int32_t RunAutoFreeformInstantMeshes(stAutoFreeformJob& job, std::wstring& inputPath, float scale);

// Through "xremesh.exe" (".exm" files and a settings file). symmetry: bit 0 mirror across the x
// plane, bit 1 y, bit 2 z. Writes the job's diagnostic date and, when a run fails, its diagnostic
// text.
std::int32_t RunAutoFreeformQuadRemesher(stAutoFreeformJob& job, std::uint32_t symmetry, float scale);
