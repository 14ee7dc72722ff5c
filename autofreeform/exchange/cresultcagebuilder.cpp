/*
 * Empties the cage and opens its table of new vertices, through which quads find their corners by
 * number, and closes the table on destruction. Vertices must be added before the quads that name
 * them.
 */
#include "autofreeform/exchange/cresultcagebuilder.h"

#include "subd/model/stcsubdsurface.h"

cResultCageBuilder::cResultCageBuilder(ST_CSubDSurface& cage, double factor) : m_Cage(cage), m_Factor(factor)
{
    m_Cage.Reset();
    m_Cage.RemoveSymmetry(false);
    m_Cage.BeginNewVertices();
}

cResultCageBuilder::~cResultCageBuilder() { m_Cage.EndNewVertices(); }

void cResultCageBuilder::AddVertex(double x, double y, double z)
{
    tVertex<float> record(float(x * m_Factor), float(y * m_Factor), float(z * m_Factor));
    m_Cage.AddVertex(record, false, 0.0f);
}

std::uint32_t cResultCageBuilder::GetVertexCount() const { return m_Cage.GetNewVertexCount(); }

bool cResultCageBuilder::AddQuad(std::int64_t c0, std::int64_t c1, std::int64_t c2, std::int64_t c3)
{
    // Quad 0 1 2 3 becomes 0 3 2 1: the first corner stays and the direction turns.
    const std::int64_t corners[4] = {c0, c3, c2, c1};
    cSubDVertex* v[4];
    for (int i = 0; i < 4; ++i)
    {
        // Checked in 64 bits before the cast below, which would turn 4294967296 into vertex 0.
        if (corners[i] < 0 || corners[i] >= std::int64_t(GetVertexCount()))
            return false;
        for (int j = 0; j < i; ++j)
            if (corners[j] == corners[i])
                return false;
        v[i] = m_Cage.GetNewVertex(std::uint32_t(corners[i]));
        if (!v[i])
            return false;
    }
    return m_Cage.AddFace(v[0], v[1], v[2], v[3]) != nullptr;
}
