#pragma once
// The CAD kernel that makes, copies and deletes the edges of sketch curves. The process holds one
// kernel, installed by the application at start-up before any curve exists and released at
// shut-down; every curve reaches it through GetCADKernel. A curve made while no kernel is
// installed has no edge and answers as an invalid curve.

#include "sketch/kernel/st_iedge.h"

class ICADKernel
{
public:
    virtual ~ICADKernel() = default;

    virtual int Initialise() = 0;
    virtual int Terminate() = 0;
    virtual int GetKernelKind() const = 0;
    // A new edge, owned by the caller, who hands it back through DeleteEdge.
    virtual ST_IEdge* CreateEdge() = 0;
    // Destroys the edge; null is ignored.
    virtual void DeleteEdge(ST_IEdge* edge) = 0;
    // Copies the source's record into the target; answers the target.
    virtual ST_IEdge* CopyEdge(const ST_IEdge* source, ST_IEdge* target) = 0;
};

// Stores the kernel (null uninstalls) and initialises it.
void SetCADKernel(ICADKernel* kernel);
// Terminates the installed kernel, if any, and clears the pointer.
void ReleaseCADKernel();
ICADKernel* GetCADKernel();
