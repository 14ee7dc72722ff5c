#include "sketch/kernel/icadkernel.h"

namespace
{
// Written only at start-up and shut-down, before and after every curve.
ICADKernel* g_pCADKernel = nullptr;
} // namespace

void SetCADKernel(ICADKernel* kernel)
{
    g_pCADKernel = kernel;
    if (kernel)
        kernel->Initialise();
}

void ReleaseCADKernel()
{
    if (g_pCADKernel)
        g_pCADKernel->Terminate();
    g_pCADKernel = nullptr;
}

ICADKernel* GetCADKernel() { return g_pCADKernel; }
