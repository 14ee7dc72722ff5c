#pragma once
// A kernel whose edges evaluate straight segments, as a host kernel would: point and tangent at
// a parameter, end tangents and a size (the length). Tests that need curves answering Evaluate
// install it for their scope and put this system's kernel back afterwards.

#include "sketch/kernel/icadkernel.h"
#include "sketch/kernel/st_iedge.h"

namespace curvetest
{
class cEvaluatingLineEdge : public ST_IEdge
{
public:
    GUID& GetTypeGUID(GUID& out) const override { return out = GUID{0x5e9a1c3d, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}}; }
    int GetType() const override { return 1; }
    bool IsValid() const override { return m_Set; }
    ST_IEdge* NewInstance() const override { return new cEvaluatingLineEdge; }
    bool SetLine(const tVector3d& a, const tVector3d& b) override
    {
        m_A = a;
        m_B = b;
        m_Set = true;
        return true;
    }
    bool Evaluate(double t, tVector3d& point, tVector3d& tangent) const override
    {
        if (!m_Set)
            return false;
        point = m_A + (m_B - m_A) * t;
        tangent = m_B - m_A;
        return true;
    }
    double GetSize() const override { return (m_B - m_A).Length(); }
    tVector3d& GetStartTangent(tVector3d& out) const override { return out = m_B - m_A; }
    tVector3d& GetEndTangent(tVector3d& out) const override { return out = m_B - m_A; }

    tVector3d m_A, m_B;
    bool m_Set = false;
};

class cEvaluatingLineKernel : public ICADKernel
{
public:
    int Initialise() override { return 0; }
    int Terminate() override { return 0; }
    int GetKernelKind() const override { return 7; }
    ST_IEdge* CreateEdge() override { return new cEvaluatingLineEdge; }
    void DeleteEdge(ST_IEdge* edge) override { delete edge; }
    ST_IEdge* CopyEdge(const ST_IEdge* source, ST_IEdge* target) override
    {
        auto* from = dynamic_cast<const cEvaluatingLineEdge*>(source);
        auto* to = dynamic_cast<cEvaluatingLineEdge*>(target);
        if (from && to)
            *to = *from;
        return target;
    }
};

// Installs the evaluating kernel for the scope; curves made inside must be gone before it ends.
class cEvaluatingKernelScope
{
public:
    cEvaluatingKernelScope() : m_Previous(GetCADKernel()) { SetCADKernel(&m_Kernel); }
    ~cEvaluatingKernelScope() { SetCADKernel(m_Previous); }
    cEvaluatingKernelScope(const cEvaluatingKernelScope&) = delete;
    cEvaluatingKernelScope& operator=(const cEvaluatingKernelScope&) = delete;

private:
    ICADKernel* m_Previous;
    cEvaluatingLineKernel m_Kernel;
};
} // namespace curvetest
