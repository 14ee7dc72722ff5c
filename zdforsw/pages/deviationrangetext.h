#pragma once
// The labels under a page's inspection bar. The range label: "Min: -x<unit> / Max: x<unit>" for a zero range
// of the tolerance (metres) widened by the factor, in the document's length unit, or in metres
// ("m") without a document controller. The translated format is used only when it takes the
// English one's arguments.
#include <string>

class IZDDocument;

std::wstring DeviationRangeText(IZDDocument* controller, double tolerance, double factor);
// The share of points in tolerance under the bar: "In Tolerance: 12.345%".
std::wstring InToleranceText(double percentage);
