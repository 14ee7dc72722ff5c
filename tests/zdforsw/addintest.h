#pragma once
// A host with the add-in module registered and loaded the way the host loads any add-in:
// registry, class object, ConnectToSW.
#include "platform/host/geometry/document/cpartgeometry.h"
#include "tests/platform_host/hosttest.h"

#include "zdforsw/application/deviationreevaluation.h"
#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/swdocument/cswdocument.h"

extern "C" HRESULT DllRegisterServer();
extern "C" HRESULT DllUnregisterServer();

class cAddInTest : public cHostTest
{
protected:
    // A deviation worker still running when the process ends would count as a leak.
    void TearDown() override
    {
        WaitForDeviationWorkers();
        cHostTest::TearDown();
    }
    CZDForSW* LoadThroughHost()
    {
        EXPECT_EQ(DllRegisterServer(), S_OK);
        std::string error;
        m_Cookie = m_App->LoadAddIn(CLSID_ZDForSW, error);
        EXPECT_NE(m_Cookie, 0) << error;
        CComPtr<IDispatch> found;
        m_App->GetAddInObject(CComBSTR(L"ZDForSW.SwAddin"), &found);
        CComQIPtr<IZDForSW> addin(found);
        EXPECT_TRUE(addin);
        EXPECT_EQ(GetZDForSWAddin(CComPtr<ISldWorks>(m_App.p)).p, addin.p);
        return addin ? static_cast<CZDForSW*>(addin.p) : nullptr;
    }

    long m_Cookie = 0;
};

// The add-in loaded, with a new part open and its document controller.
class cPartDocumentTest : public cAddInTest
{
protected:
    void SetUp() override
    {
        cAddInTest::SetUp();
        m_Addin = LoadThroughHost();
        ASSERT_NE(m_Addin, nullptr);
        m_Part = NewPart();
        m_Document = m_Addin->FindDocument(static_cast<IModelDoc2*>(m_Part));
        ASSERT_NE(m_Document, nullptr);
    }

    CZDForSW* m_Addin = nullptr;
    cModelDoc* m_Part = nullptr;
    CSwDocument* m_Document = nullptr;
};

// The add-in loaded into a host whose parts have their OCCT geometry, with a new part open and its
// document controller.
class cGeometryPartTest : public cAddInTest
{
protected:
    void SetUp() override
    {
        cAddInTest::SetUp();
        InstallPartGeometry(*m_App);
        m_Addin = LoadThroughHost();
        ASSERT_NE(m_Addin, nullptr);
        m_Part = NewPart();
        m_Document = m_Addin->FindDocument(static_cast<IModelDoc2*>(m_Part));
        ASSERT_NE(m_Document, nullptr);
    }

    CZDForSW* m_Addin = nullptr;
    cModelDoc* m_Part = nullptr;
    CSwDocument* m_Document = nullptr;
};
