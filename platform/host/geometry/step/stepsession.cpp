/*
 * Puts OCCT's shared STEP settings and message levels into the state a translation needs, and puts
 * them back on destruction. The constructor takes a process-wide lock before it reads or changes a
 * setting, and the lock member is released only after the destructor's body has restored them.
 */
#include "platform/host/geometry/step/stepsession.h"

#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <STEPControl_Controller.hxx>

namespace
{
// Recursive, so a session opened inside another on the same thread does not deadlock; the inner
// one saves and restores "M".
std::recursive_mutex& UnitsLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// Copies the text, so the saved value does not depend on OCCT's storage once the setting changes;
// a missing setting becomes an empty string.
std::string Setting(const char* name)
{
    const char* value = Interface_Static::CVal(name);
    return value ? value : "";
}
} // namespace

cStepSession::cStepSession() : m_Lock(UnitsLock())
{
    // The settings exist once the STEP controller is initialised.
    STEPControl_Controller::Init();
    m_WriteUnit = Setting("write.step.unit");
    m_CascadeUnit = Setting("xstep.cascade.unit");
    Interface_Static::SetCVal("write.step.unit", "M");
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
    for (const Handle(Message_Printer) & printer : Message::DefaultMessenger()->Printers())
    {
        m_TraceLevels.push_back(printer->GetTraceLevel());
        printer->SetTraceLevel(Message_Fail);
    }
}

cStepSession::~cStepSession()
{
    // An empty string means there was no value to save, so nothing is set back.
    if (!m_WriteUnit.empty())
        Interface_Static::SetCVal("write.step.unit", m_WriteUnit.c_str());
    if (!m_CascadeUnit.empty())
        Interface_Static::SetCVal("xstep.cascade.unit", m_CascadeUnit.c_str());
    // Levels are matched to printers by position, so the printer list must be in the same order as
    // at construction.
    std::size_t i = 0;
    for (const Handle(Message_Printer) & printer : Message::DefaultMessenger()->Printers())
        if (i < m_TraceLevels.size())
            printer->SetTraceLevel(m_TraceLevels[i++]);
}
