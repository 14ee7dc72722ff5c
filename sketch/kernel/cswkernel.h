#pragma once
// This system's kernel: stateless, no host calls, edges of class SW_Edge. Safe on any thread.

#include "sketch/kernel/icadkernel.h"

class cSWKernel : public ICADKernel
{
public:
    static constexpr int KernelKind = 2;

    int Initialise() override { return 0; }
    int Terminate() override { return 0; }
    int GetKernelKind() const override { return KernelKind; }
    // A new SW_Edge: type code 0, no key points, precision 0.0001.
    ST_IEdge* CreateEdge() override;
    void DeleteEdge(ST_IEdge* edge) override { delete edge; }
    // Key points and type code of one SW_Edge into another (the target's precision stays); nothing
    // is copied unless both edges are SW_Edge.
    ST_IEdge* CopyEdge(const ST_IEdge* source, ST_IEdge* target) override;
};
