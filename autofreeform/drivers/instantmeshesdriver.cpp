// Automatic freeform through the instant-meshes remesher.

#include <cstdio>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/system/processorcount.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "appservices/localise.h"
#include "autofreeform/drivers/autofreeformdrivers.h"
#include "autofreeform/drivers/cagetargets.h"
#include "autofreeform/drivers/cprogressbracket.h"
#include "autofreeform/drivers/remesherwait.h"
#include "autofreeform/drivers/stautofreeformjob.h"
#include "autofreeform/exchange/remesherexchangefiles.h"
#include "autofreeform/runner/cremesherworkfolder.h"
#include "subd/model/stcsubdsurface.h"

namespace
{
// In milliseconds, compared with the elapsed time that WaitForRemesher hands to the driver's
// check.
constexpr std::uint32_t LongWaitNote = 4000;

} // namespace

// Exports the scan as PLY, runs the remesher on it, reads the OBJ result into the job's cage,
// cleans and fits that cage, then builds its rendering data. Each step returns its own status on
// failure, and the bracket ends the progress display on every one of these ways out. The same
// scale goes to the export and to the reader, which must agree for the cage to come back in the
// scan's size.
std::int32_t RunAutoFreeformInstantMeshes(stAutoFreeformJob& job, std::wstring& inputPath, float scale)
{
    // Cleared before the first early return, so the caller never takes a path of an earlier run
    // for this one's.
    inputPath.clear();
    IProcProgress& progress = ProgressOrNull(job.progress);
    const cProgressBracket bracket(progress);
    progress.SetTitle(L"%ls", Localise(L"Auto Freeform"));
    progress.SetRange(0, 100);
    progress.SetMessage(0, L"%ls", Localise(L"Preparing..."));
    const cRemesherWorkFolder folder;
    if (!job.mesh || !job.surface || !folder.IsValid())
        return autofreeform::InputNotWritten;
    std::wstring resultName = L"hvn_im_result.obj";
    MakeUniqueResultName(folder.GetPath(), resultName, L"obj");
    const std::wstring resultPath = folder.GetPath() + resultName;

    bool openBoundary = false;
    if (!WriteRemesherInputPly(folder.GetPath(), inputPath, *job.mesh, job.selectedOnly, scale, openBoundary))
        return autofreeform::InputNotWritten;
    progress.SetPosition(20);

    // The program itself is the first argument. The face target is divided by 4 as an integer: the
    // default 1000 asks for 250, and so does 1003.
    std::vector<std::wstring> arguments = {job.remesherProgram.empty() ? job.addInFolder + L"instantmeshes.exe"
                                                                       : job.remesherProgram,
                                           L"-o",
                                           resultPath,
                                           L"-t",
                                           std::to_wstring(ProcessorCount),
                                           L"-r",
                                           L"4",
                                           L"-p",
                                           L"4",
                                           L"-f",
                                           std::to_wstring(job.targetFaceCount / 4)};
    // Asks the remesher to align to boundaries, which only makes sense when the export found an
    // open one.
    if (openBoundary)
        arguments.push_back(L"-b");
    arguments.push_back(inputPath);

    progress.SetMessage(0, L"%ls", Localise(L"Extracting..."));
    cRemesherWorker worker(arguments, job.remesherTimeLimit);
    // Lives outside the callback, which runs on every pass, so the message is set once and not
    // again on each later pass.
    bool noted = false;
    stProcessOutcome outcome;
    const std::int32_t ended = WaitForRemesher(
        worker, progress,
        [&](std::uint32_t elapsed) {
            if (elapsed > LongWaitNote && !noted)
            {
                progress.SetMessage(0, L"%ls", Localise(L"Looks like a complex data. Will take a bit longer ..."));
                noted = true;
            }
        },
        outcome);
    // For this status exitCode holds the signal number, not an exit code.
    if (ended == autofreeform::RemesherKilled)
        job.remesherSignal = outcome.exitCode;
    // Leaves before the result path is looked at, so a file left half written by a stopped run is
    // never read.
    if (ended != autofreeform::Success)
    {
        AppendRemesherRunDiagnostics(job.diagnosticText, arguments, outcome);
        return ended;
    }

    progress.SetPosition(40);
    // Opened only to tell a result that is absent from one that cannot be parsed; the reader opens
    // the path again itself.
    std::FILE* result = OpenFile(resultPath.c_str(), "rb");
    if (!result)
        return autofreeform::NoResultFile;
    std::fclose(result);
    progress.SetMessage(0, L"%ls", Localise(L"Reconstructing..."));
    ST_CSubDSurface& cage = *job.surface;
    if (!ReadRemesherResultObj(resultPath, cage, scale))
        return autofreeform::ResultNotRead;

    progress.SetPosition(80);
    progress.Pump();
    progress.SetMessage(0, L"%ls", Localise(L"Optimizing..."));
    cage.RemoveValenceTwoVertices();
    // Tested after the removal, so a cage that has no faces left by then also counts as not read.
    if (cage.GetFaces().GetCount() == 0)
        return autofreeform::ResultNotRead;
    if (job.fitToScan)
        FitInstantMeshesCageToScan(job);

    progress.SetPosition(90);
    progress.SetMessage(0, L"%ls", Localise(L"Generating rendering meshes..."));
    cage.Update(ProcessorCount, true, true, true);
    cage.BuildPatches();
    return autofreeform::Success;
}
