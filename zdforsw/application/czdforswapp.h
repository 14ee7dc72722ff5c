#pragma once
// The add-in module's one application object, theApp: the settings store, the language table and
// current language, the preferences read once at start-up, the deviation colour scale and the CAD
// kernel that the curve model uses. InitInstance runs once before the host creates any object of
// the module: it installs the kernel, loads the language and reads the preferences, writing back
// the default of each value that is missing.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "appservices/cregistrysettings.h"
#include "platform/mfc/cwinapp.h"
#include "primitives/colour/cinspectioncolouring.h"
#include "sketch/kernel/cswkernel.h"

class CZDForSWApp : public CWinApp
{
public:
    CZDForSWApp();

    BOOL InitInstance() override;
    int ExitInstance() override;

    cRegistrySettings* GetSettings() { return &m_Settings; }
    std::int32_t GetPointsBudget() const { return m_PointsBudget; }
    void SetPointsBudget(std::int32_t budget) { m_PointsBudget = budget; }
    std::uint32_t GetMaxTrianglesForShadingVBO() const { return m_MaxTrianglesForShadingVBO; }

    std::int32_t m_PointsBudget = 0;
    std::uint32_t m_MaxTrianglesForShadingVBO = 0;
    cRegistrySettings m_Settings;
    cSWKernel m_CADKernel;
    // The language table (see languagetable.h).
    std::wstring m_LanguageCode;
    std::map<std::wstring, std::uint32_t> m_CodeToIndex;
    std::map<std::uint32_t, std::wstring> m_IndexToCode;
    std::map<std::uint32_t, std::wstring> m_IndexToName;
    std::vector<std::uint32_t> m_AvailableLanguages;
    // Preferences.
    bool m_SaveExternalFiles = false;
    bool m_UseHostBuffers = true;
    bool m_DrawPointsOnly = false;
    std::int32_t m_SubDMeshQuality = 4;
    bool m_HardwareRendering = false;
    bool m_HideMeshesWhenSketching = false;
    bool m_PromptBeforeHidingMeshes = false;
    cInspectionColouring m_ColourScheme;

private:
    // A boolean preference: true for a stored 1 or more.
    bool ReadFlag(const wchar_t* name, std::int32_t fallback);
    std::int32_t ReadInt(const wchar_t* name, std::int32_t fallback);
    void ReadPreferences();
};

extern CZDForSWApp theApp;

// Runs theApp's InitInstance once; every entry point of the module calls it first, as the
// module's load would on Windows.
void EnsureApplicationStarted();
