/*
 * Formats the two label texts, each with three decimals; lengths are converted to the document's
 * unit first.
 */
#include "zdforsw/pages/deviationrangetext.h"

#include "appservices/localisedformat.h"
#include "platform/mfc/afxstr.h"
#include "zdforsw/common/izddocument.h"

std::wstring DeviationRangeText(IZDDocument* controller, double tolerance, double factor)
{
    // Without a controller the value stays in metres: tolerance 0.002 and factor 5 give "Min:
    // -0.010m / Max: 0.010m".
    const double range = factor * (controller ? controller->GetLengthUnitConversionFactor(tolerance) : tolerance);
    const std::wstring unit = controller ? controller->GetLengthUnitString() : std::wstring(L"m");
    // CString's formatting reads "%s" as wide text, as on Windows.
    CString text;
    text.Format(LocaliseFormat(L"Min: %.3f%s / Max: %.3f%s"), -range, unit.c_str(), range, unit.c_str());
    return text.GetString();
}

std::wstring InToleranceText(double percentage)
{
    CString text;
    text.Format(LocaliseFormat(L"In Tolerance: %.3f%%"), percentage);
    return text.GetString();
}
