/*
 * Maps each code to a string literal, so the caller gets a pointer that stays valid and must not
 * be freed.
 */
#include "streams/describesceneresult.h"

#include "streams/cxlpfile.h"

const char* DescribeSceneResult(std::uint32_t result)
{
    switch (result)
    {
    case cXLPFile::ResultNotOpen:
        return "cannot open the file";
    case cXLPFile::ResultReadFailed:
        return "damaged scene: a record or the record table could not be read";
    case cXLPFile::ResultNewerVersion:
        return "scene written by a newer version";
    case cXLPFile::ResultBadHeader:
        return "not a scene file";
    case cXLPFile::ResultUnknownRecords:
        return "scene holds records of kinds this version cannot read";
    // Takes the codes without a case above, so the result is never null.
    default:
        return "cannot read the scene";
    }
}
