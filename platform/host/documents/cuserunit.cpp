/*
 * Answers unit queries from one fixed table, whose factors multiply a length in metres: 0.0254 m
 * times 1 / 0.0254 gives 1 inch.
 */
#include "platform/host/documents/cuserunit.h"

#include "platform/host/core/variantarrays.h"

namespace
{

struct stUnit
{
    long unit;
    double factor;
    const wchar_t* singular;
    const wchar_t* plural;
};

constexpr stUnit kUnits[] = {
    {swMM, 1000.0, L"millimeter", L"millimeters"}, {swCM, 100.0, L"centimeter", L"centimeters"},
    {swMETER, 1.0, L"meter", L"meters"},           {swINCHES, 1.0 / 0.0254, L"inch", L"inches"},
    {swFEET, 1.0 / 0.3048, L"foot", L"feet"},
};

const stUnit& UnitOf(long unit)
{
    for (const stUnit& u : kUnits)
        if (u.unit == unit)
            return u;
    // An unknown unit gets the first row, so millimetres must stay first in the table.
    return kUnits[0];
}

} // namespace

// Keeps the matched row's unit, not the argument, so get_SpecificUnits reports swMM for an unknown
// value, in step with the factor and name.
cUserUnit::cUserUnit(long unit) : m_Unit(UnitOf(unit).unit) {}

double cUserUnit::FactorFromMetres(long unit) { return UnitOf(unit).factor; }

HRESULT cUserUnit::GetConversionFactor(double* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = UnitOf(m_Unit).factor;
    return S_OK;
}

HRESULT cUserUnit::GetFullUnitName(VARIANT_BOOL plural, BSTR* retval)
{
    if (!retval)
        return E_POINTER;
    const stUnit& u = UnitOf(m_Unit);
    *retval = MakeBstr(plural ? u.plural : u.singular);
    return S_OK;
}

HRESULT cUserUnit::get_SpecificUnits(long* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = m_Unit;
    return S_OK;
}
