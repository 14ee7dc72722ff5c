#pragma once
// OCCT's STEP translation keeps its length units in process-wide settings (millimetres by
// default) and reports its progress on standard output. While one of these lives, STEP files are
// written and read in metres, the host's model unit, and only failures are reported (standard
// output belongs to the command line's answers); everything comes back as it was afterwards.
// Translations are serialised by it, since the settings are shared.
#include <Message_Gravity.hxx>

#include <mutex>
#include <string>
#include <vector>

class cStepSession
{
public:
    cStepSession();
    ~cStepSession();
    cStepSession(const cStepSession&) = delete;
    cStepSession& operator=(const cStepSession&) = delete;

private:
    std::unique_lock<std::recursive_mutex> m_Lock;
    std::string m_WriteUnit, m_CascadeUnit;
    std::vector<Message_Gravity> m_TraceLevels;
};
