/*
 * Keeps OCCT's process-wide STEP length units at metres for as long as an object lives.
 * Construction locks, saves and then sets the units; destruction restores them before the lock
 * member is released.
 */
#include "platform/host/geometry/step/stepunits.h"

#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>

namespace
{
// Recursive, so one thread may nest these objects.
std::recursive_mutex& UnitsLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::string Setting(const char* name)
{
    const char* value = Interface_Static::CVal(name);
    return value ? value : "";
}
} // namespace

cStepUnitsInMetres::cStepUnitsInMetres() : m_Lock(UnitsLock())
{
    // The settings exist once the STEP controller is initialised.
    STEPControl_Controller::Init();
    m_WriteUnit = Setting("write.step.unit");
    m_CascadeUnit = Setting("xstep.cascade.unit");
    Interface_Static::SetCVal("write.step.unit", "M");
    Interface_Static::SetCVal("xstep.cascade.unit", "M");
}

cStepUnitsInMetres::~cStepUnitsInMetres()
{
    // An empty saved value means the setting had none to restore.
    if (!m_WriteUnit.empty())
        Interface_Static::SetCVal("write.step.unit", m_WriteUnit.c_str());
    if (!m_CascadeUnit.empty())
        Interface_Static::SetCVal("xstep.cascade.unit", m_CascadeUnit.c_str());
}
