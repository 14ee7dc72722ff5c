// Automatic freeform through the quad remesher, as the Automatic Surfacing page asks for it.
#include "zdforsw/swdocument/autosurfacingrun.h"

#include <chrono>
#include <thread>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appservices/localise.h"
#include "autofreeform/drivers/autofreeformdrivers.h"
#include "autofreeform/drivers/autofreeformstatus.h"
#include "autofreeform/drivers/stautofreeformjob.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "scene/cmeshobject.h"

namespace
{
// Scan units (metres) to the remesher's exchange units.
constexpr float kExchangeScale = 1000.0f;
constexpr std::chrono::milliseconds kEvaluatorPoll{50};
// A background build of the largest scans ends within minutes; one that never ends must not hold
// the host's user-interface thread for ever.
constexpr std::chrono::minutes kEvaluatorWaitLimit{10};

// Waits until the evaluator's tree is ready; false when the user cancelled or the limit passed.
bool WaitUntilReady(const cPointEvaluator& evaluator, IProcProgress& progress)
{
    // The steady clock keeps the limit right when the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + kEvaluatorWaitLimit;
    while (!evaluator.IsReady())
    {
        // Readiness is tested before this, so a tree that is already built gives true even when a
        // cancel is pending. With the 50 ms sleep, a cancel is noticed at the next poll.
        if (progress.IsCancelled() || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kEvaluatorPoll);
    }
    return true;
}
} // namespace

float CurvatureAdaptivityForQuality(std::int32_t quality)
{
    switch (quality)
    {
    case 0:
        return 0.0f;
    case 2:
        return 75.0f;
    case 3:
        return 100.0f;
    // Quality 1 has no case of its own and shares the middle value with unknown choices.
    default:
        return 50.0f;
    }
}

std::uint32_t SymmetryFlagsForChoice(std::int32_t symmetry)
{
    // The range test comes first because a shift by a negative count is undefined. Choice 3 gives
    // 1u << 2 = 4; choices 0 and 4 give 0.
    return symmetry >= 1 && symmetry <= 3 ? 1u << (symmetry - 1) : 0u;
}

std::wstring DiagnosticLine(const SYSTEMTIME& programDate)
{
    std::wstring line = Localise(L"\r\nDiagnostic information: ");
    if (programDate.wYear == 0)
        return line + Localise(L"unknown");
    return line + std::to_wstring(programDate.wDay) + L"." + std::to_wstring(programDate.wMonth) + L"." +
           std::to_wstring(int(programDate.wYear) - 2000);
}

bool RunAutoFreeform(cMeshObject* scan, std::int32_t targetQuadCount, std::int32_t quality, std::int32_t symmetry,
                     std::uint8_t optionFlag, ST_CSubDSurface* surface, IProcProgress* progress,
                     std::wstring* errorText, const std::wstring& programFolder, std::wstring* reason)
{
    stAutoFreeformJob job;
    job.curvatureAdaptivity = CurvatureAdaptivityForQuality(quality);
    // Null without a scan, or when the property is absent or of another type. The run then goes on
    // without waiting, and the driver gets a null evaluator.
    auto* evaluator =
        scan ? dynamic_cast<cPointEvaluator*>(scan->GetProperty(cPointEvaluator::GetPropertyName())) : nullptr;
    // This start value stays when the wait ends without a ready tree, so both a cancel and a
    // passed time limit count as cancelled: the function returns false with an empty reason, and
    // only the diagnostic text tells of it.
    std::int32_t result = autofreeform::Cancelled;
    if (!evaluator || WaitUntilReady(*evaluator, ProgressOrNull(progress)))
    {
        job.mesh = scan ? scan->GetMesh() : nullptr;
        job.surface = surface;
        job.targetFaceCount = targetQuadCount;
        job.selectedOnly = optionFlag != 0;
        job.addInFolder = programFolder;
        // The tree is taken only after the wait, when the background build has finished with it.
        job.evaluator = evaluator ? &evaluator->GetTree() : nullptr;
        job.progress = progress;
        result = RunAutoFreeformQuadRemesher(job, SymmetryFlagsForChoice(symmetry), kExchangeScale);
    }
    else
        job.diagnosticText = std::wstring(L"\r\n") + Localise(L"The scan's evaluation did not become ready.");
    std::wstring why;
    // Success and cancel leave the reason empty. A killed remesher gets the name of its signal
    // appended; every other status is turned into text by its number.
    if (result != autofreeform::Success && result != autofreeform::Cancelled)
        why = result == autofreeform::RemesherKilled
                  ? Localise(RemesherKilledText()) + SignalName(job.remesherSignal)
                  : std::wstring(Localise(AutoFreeformStatusText(result, 0).c_str()));
    // The text is appended, so what the caller already put there stays. The order is the date
    // line, the failure sentence if there is a reason, then the job's diagnostic text.
    if (errorText)
    {
        *errorText += DiagnosticLine(job.diagnosticDate);
        if (!why.empty())
            *errorText += std::wstring(L"\r\n") + Localise(L"Automatic surfacing failed: ") + why + L".";
        *errorText += job.diagnosticText;
    }
    // Assigned on every run, unlike errorText, so a reason from an earlier run does not survive a
    // success.
    if (reason)
        *reason = why;
    return result == autofreeform::Success;
}
