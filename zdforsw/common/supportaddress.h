#pragma once
// The maker's support address that the add-in's failure messages ask the user to write to.

inline constexpr const wchar_t* kSupportAddress = L"support@nelmar.example";
