#pragma once
// Fills a cage from a remesher's quad result: the result's vertices in file order (numbered from
// 0 by their order), then its quads with the file's winding reversed, as the cage's faces run the
// other way round. Outside input: a quad naming a vertex not added yet, or one vertex twice, is
// refused rather than reaching the cage. The builder empties the cage and keeps its load table
// for its own lifetime.

#include <cstdint>

class ST_CSubDSurface;

class cResultCageBuilder
{
public:
    // Empties the cage and drops its symmetry. Positions are multiplied by factor (the inverse of
    // the exchange scale) in double precision and stored as floats.
    cResultCageBuilder(ST_CSubDSurface& cage, double factor);
    ~cResultCageBuilder();
    cResultCageBuilder(const cResultCageBuilder&) = delete;
    cResultCageBuilder& operator=(const cResultCageBuilder&) = delete;

    void AddVertex(double x, double y, double z);
    std::uint32_t GetVertexCount() const;
    // The face over vertices c0, c3, c2, c1; false when a corner is not a vertex number below
    // the count, two corners are equal, or the cage refuses the face (an edge would get a third).
    bool AddQuad(std::int64_t c0, std::int64_t c1, std::int64_t c2, std::int64_t c3);

private:
    ST_CSubDSurface& m_Cage;
    double m_Factor;
};
