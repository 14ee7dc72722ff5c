#include "zdforsw/application/czdforswapp.h"

#include <algorithm>
#include <mutex>

#include "platform/mfc/modulestate.h"
#include "polylines/meshobjectpickers.h"
#include "sketch/kernel/icadkernel.h"
#include "zdforsw/application/deviationreevaluation.h"
#include "zdforsw/application/languagetable.h"

namespace
{
constexpr const wchar_t* kPreferences = L"Preferences";
constexpr std::uint32_t kDefaultPointsBudget = 3000000;
constexpr std::uint32_t kDefaultShadingTriangles = 5000000;

std::once_flag g_Started;
bool g_Initialised = false;
} // namespace

CZDForSWApp theApp;

// ExitInstance at unload, for a module that was started.
static struct cApplicationEnd
{
    ~cApplicationEnd()
    {
        if (g_Initialised)
            theApp.ExitInstance();
    }
} s_ApplicationEnd;

void EnsureApplicationStarted()
{
    std::call_once(g_Started, [] {
        theApp.InitInstance();
        g_Initialised = true;
    });
}

CZDForSWApp::CZDForSWApp() : m_Settings(L"NELMAR", L"Zyldor For Solidworks") {}

BOOL CZDForSWApp::InitInstance()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The module handle that loading the library gives the application on Windows: the module's
    // resources (its bitmaps beside it) and its file are found through it. A file-local object is in
    // the module for sure; a program that uses theApp may hold its own copy of it.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&g_Started), &m_hInstance);
    SetCADKernel(&m_CADKernel);
    // The scene's mesh objects pick through the mesh picking, which sits above the scene.
    InstallMeshObjectPickers();
    m_MaxTrianglesForShadingVBO = kDefaultShadingTriangles;
    LoadLanguageTable(*this);
    ReadPreferences();
    return CWinApp::InitInstance();
}

int CZDForSWApp::ExitInstance()
{
    // A deviation worker still running would outlive the module's code.
    WaitForDeviationWorkers();
    ReleaseCADKernel();
    return CWinApp::ExitInstance();
}

std::int32_t CZDForSWApp::ReadInt(const wchar_t* name, std::int32_t fallback)
{
    std::int32_t value = fallback;
    if (!m_Settings.GetInt(kPreferences, name, value))
        m_Settings.SetInt(kPreferences, name, fallback);
    return value;
}

bool CZDForSWApp::ReadFlag(const wchar_t* name, std::int32_t fallback) { return ReadInt(name, fallback) >= 1; }

void CZDForSWApp::ReadPreferences()
{
    m_ColourScheme.LoadFromSettings(m_Settings);
    std::uint32_t shading = kDefaultShadingTriangles;
    if (m_Settings.GetUInt(kPreferences, L"MaxTrianglesForShadingVBO", shading))
        m_MaxTrianglesForShadingVBO = shading;
    m_UseHostBuffers = ReadFlag(L"UseSWBuffersEx", 1);
    // The stored text is not corrected; only the value in use is clamped.
    m_SubDMeshQuality = std::clamp(ReadInt(L"SubDMeshQuality", 6), 4, 10);
    m_HardwareRendering = ReadFlag(L"UseHardwareRenderingEx3", 1);
    m_HideMeshesWhenSketching = ReadFlag(L"HideMeshesWhenStartingSketchEx", 0);
    m_PromptBeforeHidingMeshes = ReadFlag(L"PromptForHideMeshes", 1);
    std::uint32_t budget = kDefaultPointsBudget;
    if (!m_Settings.GetUInt(kPreferences, L"PointsBudget1", budget))
        m_Settings.SetUInt(kPreferences, L"PointsBudget1", kDefaultPointsBudget);
    m_SaveExternalFiles = ReadFlag(L"SaveExternalFilesEx", 1);
    SetPointsBudget(static_cast<std::int32_t>(budget));
}
