#pragma once
// OCCT's STEP translation keeps its length units in process-wide settings (millimetres by
// default). While one of these lives, STEP files are written and read in metres, the host's model
// unit; the settings come back as they were afterwards. Translations are serialised by it, since
// the settings are shared.
#include <mutex>
#include <string>

class cStepUnitsInMetres
{
public:
    cStepUnitsInMetres();
    ~cStepUnitsInMetres();
    cStepUnitsInMetres(const cStepUnitsInMetres&) = delete;
    cStepUnitsInMetres& operator=(const cStepUnitsInMetres&) = delete;

private:
    std::unique_lock<std::recursive_mutex> m_Lock;
    std::string m_WriteUnit, m_CascadeUnit;
};
