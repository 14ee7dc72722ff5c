#pragma once
// A relation of a sketch as the relation manager made it: its code and its entities.
#include "platform/host/core/thostobject.h"
#include "platform/host/geometry/interfaces/isketch.h"

#include <vector>

class cSketchRelation final : public tHostObject<ISketchRelation>
{
public:
    cSketchRelation(long type, std::vector<CComPtr<IDispatch>> entities) : m_Type(type), m_Entities(std::move(entities))
    {
    }

    long Type() const { return m_Type; }
    const std::vector<CComPtr<IDispatch>>& Entities() const { return m_Entities; }

    HRESULT GetRelationType(long* type) override;
    HRESULT GetEntities(VARIANT* entities) override;

private:
    long m_Type;
    std::vector<CComPtr<IDispatch>> m_Entities;
};

// Hands out the points of a sketch one at a time, over the points the sketch had when asked.
class cEnumSketchPoints final : public tHostUnknown<IEnumSketchPoints>
{
public:
    explicit cEnumSketchPoints(std::vector<CComPtr<ISketchPoint>> points, std::size_t next = 0)
        : m_Points(std::move(points)), m_Next(next)
    {
    }

    HRESULT Next(ULONG count, ISketchPoint** points, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumSketchPoints** copy) override;

private:
    std::vector<CComPtr<ISketchPoint>> m_Points;
    std::size_t m_Next;
};
