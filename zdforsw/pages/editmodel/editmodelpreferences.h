#pragma once
// Where the Edit Model page keeps its preferences, and the images of its snapping toggle. Values
// are read at activation and written when their control changes, never at close.
#include <cstdint>

namespace editmodel
{

inline constexpr const wchar_t* kFreeformKey = L"Preferences\\Freeform";
inline constexpr const wchar_t* kPreferencesKey = L"Preferences";
inline constexpr std::uint32_t kSnapOnImage = 312;
inline constexpr std::uint32_t kSnapOffImage = 313;

} // namespace editmodel
