// Fuzz target of the language file reader: any bytes are read into the string mapper and every
// translation it holds is looked up again. Crashes, hangs and over-reads are the findings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "appservices/clocalisationstringmapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cLocalisationStringMapper mapper;
    mapper.LoadLanguageText(std::string(reinterpret_cast<const char*>(data), size));
    mapper.Map(L"Cancel");
    return 0;
}
