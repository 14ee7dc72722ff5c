#pragma once
// A document's length unit as the add-in reads it: the factor from metres and the unit's name.
#include "platform/host/application/isldworks.h"
#include "platform/host/core/thostobject.h"

#include <string>

class cUserUnit final : public tHostObject<IUserUnit>
{
public:
    // unit: swMM, swCM, swMETER, swINCHES or swFEET (anything else is taken as millimetres).
    explicit cUserUnit(long unit);
    static double FactorFromMetres(long unit);

    HRESULT GetConversionFactor(double* retval) override;
    HRESULT GetFullUnitName(VARIANT_BOOL plural, BSTR* retval) override;
    HRESULT get_SpecificUnits(long* retval) override;

private:
    long m_Unit;
};
