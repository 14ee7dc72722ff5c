#pragma once
// The scene between the base scene and the per-document scene: an environment map and one
// remembered scene parameter with a one-step restore.
#include <cstdint>

#include "scene/cbase3dscene.h"
#include "scene/cenvironmentmapping.h"

class cHVNScene : public cBase3DScene
{
public:
    static constexpr std::uint32_t kDefaultSceneParameter = 60;

    explicit cHVNScene(cRegistrySettings* store) : cBase3DScene(store) {}
    ~cHVNScene() override = default;

    virtual std::uint32_t GetSceneParameter() { return m_SceneParameter; }
    // Remembers the current value and answers it.
    virtual std::uint32_t SetSceneParameter(std::uint32_t value)
    {
        m_PreviousParameter = m_SceneParameter;
        m_SceneParameter = value;
        return m_PreviousParameter;
    }
    virtual std::uint32_t RestoreSceneParameter()
    {
        m_SceneParameter = m_PreviousParameter;
        return m_SceneParameter;
    }

    cEnvironmentMapping& GetEnvironmentMapping() { return m_EnvironmentMap; }

private:
    cEnvironmentMapping m_EnvironmentMap;
    std::uint32_t m_SceneParameter = kDefaultSceneParameter;
    std::uint32_t m_PreviousParameter = kDefaultSceneParameter;
};
