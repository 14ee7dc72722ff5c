// Automatic freeform through the quad remesher.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/system/processorcount.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "appservices/createnewguid.h"
#include "appservices/localise.h"
#include "autofreeform/drivers/autofreeformdrivers.h"
#include "autofreeform/drivers/cagetargets.h"
#include "autofreeform/drivers/cprogressbracket.h"
#include "autofreeform/drivers/quadremesherprogress.h"
#include "autofreeform/drivers/quadremeshersettings.h"
#include "autofreeform/drivers/remesherwait.h"
#include "autofreeform/drivers/stautofreeformjob.h"
#include "autofreeform/exchange/cblockwriter.h"
#include "autofreeform/exchange/quadremesherexchange.h"
#include "autofreeform/runner/cremesherworkfolder.h"
#include "subd/model/stcsubdsurface.h"

namespace
{
// The 32 lower-case hexadecimal digits of a new identifier: Data1, Data2, Data3, then Data4's bytes.
std::wstring NewRunIdentifier()
{
    // 8 + 4 + 4 digits and eight bytes of 2 digits make 32 characters; the 33rd is the terminating
    // zero.
    GUID guid{};
    CreateNewGUID(guid);
    char text[33];
    std::snprintf(text, sizeof text, "%08x%04x%04x%02x%02x%02x%02x%02x%02x%02x%02x", unsigned(guid.Data1),
                  unsigned(guid.Data2), unsigned(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return WideFromUtf8(text);
}

// The whole file as 8-bit text; empty when it cannot be read.
std::string ReadText(const std::wstring& path)
{
    // Binary mode keeps line ends as they are. A stream that failed to open yields no characters,
    // hence the empty string.
    std::ifstream in(NativePath(path.c_str()), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Tests by opening for reading, so a file that is there but cannot be opened counts as absent.
bool Exists(const std::wstring& path)
{
    std::FILE* file = OpenFile(path.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

// The program's last-write time in local time; left as it was when it cannot be read.
void ReadProgramDate(const std::wstring& program, SYSTEMTIME& date)
{
    HANDLE file = CreateFileW(program.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    FILETIME written{}, local{};
    SYSTEMTIME converted{};
    // GetFileTime answers in UTC, so the time is converted to local before it is split into
    // fields. The date is assigned only when all three calls succeed, never half filled.
    if (GetFileTime(file, nullptr, nullptr, &written) && FileTimeToLocalFileTime(&written, &local) &&
        FileTimeToSystemTime(&local, &converted))
        date = converted;
    CloseHandle(file);
}

// Why a run failed, for the caller's error box: the remesher's own progress text, the export
// counts and the command that ran.
void AppendDiagnostics(stAutoFreeformJob& job, const std::wstring& progressPath,
                       const stQuadRemesherInputCounts& counts, const std::vector<std::wstring>& arguments,
                       const stProcessOutcome& outcome)
{
    std::wstring& text = job.diagnosticText;
    // Read after the run has ended, so this is the last text the remesher left. An unreadable
    // progress file adds only the line break.
    text += L"\r\n" + WideFromUtf8(ReadText(progressPath).c_str());
    text += L"\r\nvertices " + std::to_wstring(counts.vertexCount) + L", triangles " +
            std::to_wstring(counts.triangleCount) + L", first corner " + std::to_wstring(counts.firstCorner);
    AppendRemesherRunDiagnostics(text, arguments, outcome);
}
} // namespace

// Writes the scan and a settings file naming all paths, runs the remesher with that settings file
// as its only input, and reads the result into the job's cage. While it runs, the progress file is
// the channel back to the display. A run that ends badly or leaves no result adds its diagnostics
// to the job before returning; the other failures return the status alone.
std::int32_t RunAutoFreeformQuadRemesher(stAutoFreeformJob& job, std::uint32_t symmetry, float scale)
{
    IProcProgress& progress = ProgressOrNull(job.progress);
    const cProgressBracket bracket(progress);
    progress.SetTitle(L"%ls", Localise(L"Auto Freeform"));
    progress.SetRange(0, 100);
    progress.SetPosition(0);
    progress.SetStepCount(1);
    progress.SetMessage(0, L"%ls", Localise(L"Preparing..."));
    const cRemesherWorkFolder folder;
    if (!job.mesh || !job.surface || !folder.IsValid())
        return autofreeform::InputNotWritten;
    const std::wstring& T = folder.GetPath();
    // One identifier is shared by the input, result and settings names, which keeps the files of
    // one run together and apart from those of another run.
    const std::wstring G = NewRunIdentifier();
    const std::wstring resultPath = T + L"qr_result_" + G + L".exm";
    const std::wstring inputPath = T + L"qr_input_" + G + L".exm";
    stQuadRemesherInputCounts counts;
    if (!WriteQuadRemesherInput(*job.mesh, inputPath, job.selectedOnly, job.smoothExport, scale, counts))
        return autofreeform::InputNotWritten;

    const std::wstring program = job.remesherProgram.empty() ? job.addInFolder + L"xremesh.exe" : job.remesherProgram;
    const std::wstring progressPath = T + L"qr_progress.txt";
    const std::wstring settingsPath = T + L"qr_settings_" + G + L".txt";
    {
        // The writer is closed, and its success checked, before the remesher starts: the text is
        // gathered in memory and may not be on disk until Close.
        cBlockWriter settings(settingsPath);
        settings.PutText(FormatQuadRemesherSettings(inputPath, resultPath, progressPath, job.targetFaceCount,
                                                    job.curvatureAdaptivity, symmetry));
        if (!settings.Close())
            return autofreeform::InputNotWritten;
    }
    // Taken before the run, so the date is there for the caller's report however the run ends.
    ReadProgramDate(program, job.diagnosticDate);

    std::vector<std::wstring> arguments = {program, L"-s", settingsPath};
    cRemesherWorker worker(arguments, job.remesherTimeLimit);
    // Declared outside the callback because it remembers which notes were already shown from one
    // reading to the next.
    cQuadRemesherProgress stages;
    std::uint32_t lastReading = 0;
    stProcessOutcome outcome;
    const std::int32_t ended = WaitForRemesher(
        worker, progress,
        [&](std::uint32_t elapsed) {
            // Passes come about every 20 ms, but the file is read only when more than 500 ms have
            // gone by since the last reading. After a reading at 510 the next one comes at 1011 or
            // later; the first also waits, as lastReading starts at 0.
            if (elapsed - lastReading <= cQuadRemesherProgress::ReadInterval)
                return;
            lastReading = elapsed;
            double fraction = 0;
            // A file that is missing, empty or does not start with a number changes nothing on the
            // display; the next reading tries again.
            if (ReadProgressFraction(ReadText(progressPath), fraction))
                stages.Show(fraction, elapsed, progress);
        },
        outcome);
    // The signal number is kept in the job because the returned status only says that there was
    // one.
    if (ended == autofreeform::RemesherKilled)
        job.remesherSignal = outcome.exitCode;
    // Reached for every end of the run, failures included.
    progress.SetPosition(100);
    if (ended != autofreeform::Success)
    {
        AppendDiagnostics(job, progressPath, counts, arguments, outcome);
        return ended;
    }
    // An exit code of 0 does not prove that a result was written, so the file is looked for, and
    // its absence is explained like a failed run.
    if (!Exists(resultPath))
    {
        AppendDiagnostics(job, progressPath, counts, arguments, outcome);
        return autofreeform::NoResultFile;
    }
    ST_CSubDSurface& cage = *job.surface;
    if (!ReadQuadRemesherResult(resultPath, cage, scale, job.progress))
        return autofreeform::ResultNotRead;
    cage.RemoveValenceTwoVertices();
    // Tested after the removal, so a cage that loses its last faces there is refused too and never
    // reaches the fit.
    if (cage.GetFaces().GetCount() == 0)
        return autofreeform::ResultNotRead;
    // The fit comes before the final update and the patches, so that these are made from the
    // fitted cage.
    if (job.fitToScan)
        FitQuadCageToScan(job, symmetry);
    progress.SetPosition(100);
    cage.Update(ProcessorCount, true, true, true);
    cage.BuildPatches();
    return autofreeform::Success;
}
