#include "zdforsw/swdocument/cfreeformrevisions.h"

#include "platform/atl/atlbase.h"
#include "subd/model/stcsubdsurface.h"

namespace
{

constexpr const wchar_t* kRevisionParameter = L"zdRevision";
// A stored revision past this (or below 0) is a damaged definition, read as 0.
constexpr long kMostRevisions = 1L << 30;

std::unique_ptr<ST_CSubDSurface> Copy(ST_CSubDSurface& surface)
{
    std::unique_ptr<ST_CSubDSurface> copy = surface.CreateEmptyLike();
    copy->CopyFrom(surface);
    return copy;
}

} // namespace

cFreeformRevisions::cFreeformRevisions() = default;

cFreeformRevisions::~cFreeformRevisions() = default;

long cFreeformRevisions::Commit(const std::wstring& id, long shown, std::unique_ptr<ST_CSubDSurface> opened)
{
    stObject& object = m_Objects[id];
    object.kept.erase(object.kept.upper_bound(shown), object.kept.end());
    if (opened)
        object.kept[shown] = std::move(opened);
    object.shown = shown + 1;
    return object.shown;
}

bool cFreeformRevisions::Show(const std::wstring& id, long wanted, ST_CSubDSurface& surface)
{
    const auto found = m_Objects.find(id);
    if (found == m_Objects.end())
    {
        m_Objects[id].shown = wanted;
        return false;
    }
    stObject& object = found->second;
    const auto kept = object.kept.find(wanted);
    if (object.shown == wanted || kept == object.kept.end())
        return false;
    std::unique_ptr<ST_CSubDSurface> cage = std::move(kept->second);
    object.kept.erase(kept);
    object.kept[object.shown] = Copy(surface);
    surface.CopyFrom(*cage);
    surface.RebuildMirroredHalf();
    object.shown = wanted;
    return true;
}

long FreeformRevisionOf(IMacroFeatureData* definition)
{
    long revision = 0;
    if (!definition || FAILED(definition->GetIntegerByName(CComBSTR(kRevisionParameter), &revision)))
        return 0;
    return revision >= 0 && revision < kMostRevisions ? revision : 0;
}

void SetFreeformRevision(IMacroFeatureData* definition, long revision)
{
    if (definition)
        definition->SetIntegerByName(CComBSTR(kRevisionParameter), revision);
}
