#pragma once
// The identifiers of the small add-in the host tests load (testaddin.cpp): an add-in class and a
// macro-feature class, both registered by the module's DllRegisterServer.
#include "platform/com/unknown.h"

inline constexpr CLSID CLSID_TestAddIn = GuidFromText("CB9CF85B-E57F-4AB9-947F-818B067E5EF4");
inline constexpr CLSID CLSID_TestMacroFeature = GuidFromText("CAEFF359-8771-4D49-9D78-D721810CFC0D");
inline constexpr const wchar_t* kTestAddInProgId = L"ZyldorTest.AddIn";
inline constexpr const wchar_t* kTestFeatureProgId = L"ZyldorTest.MacroFeature";
// The storage stream the add-in writes into each part it is told to save.
inline constexpr const wchar_t* kTestStream = L"ZyldorTestData";
