#pragma once
// Where the points of a point-cloud object come from, attached to the object under
// "PointCloudSource": the scan file, the scan's index within it and a second source, and whether
// the points are linked (they stay in the scan file and are loaded from it, not from the
// document). The import sets it; the native scene stream stores it with the cloud.
#include <cstdint>
#include <string>

#include "scene/iattachedproperty.h"

class cPointCloudSourceProperty : public IAttachedProperty
{
public:
    static constexpr const wchar_t* kName = L"PointCloudSource";
    static constexpr std::int32_t NoSecondSource = -1;

    explicit cPointCloudSourceProperty(ISceneObject* owner) : IAttachedProperty(kName, owner) {}
    ~cPointCloudSourceProperty() override = default;

    // The object's property; with create, a new one is attached when there is none (null only
    // when the name holds a property of another kind, or without create).
    static cPointCloudSourceProperty* Find(ISceneObject& object, bool create);

    // 1 when the points are not stored with the document but stay in the scan file.
    std::uint32_t m_Linked = 0;
    std::uint32_t m_ScanIndex = 0;
    std::int32_t m_SecondIndex = NoSecondSource;
    std::uint32_t m_SecondFlag = 0;
    std::wstring m_Path;
};
