#pragma once
// A test fixture's way to the host page it has shown: its controls by id (the nth of an id, since
// labels share ids) or by the one name the host knows them by (caption, else id), its groups by
// caption, and values, presses and closes that fail the test with the host's reason when the host
// refuses them. The fixture sets m_Host once the page shows.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "platform/host/pages/cpropertymanagerpage.h"

class cShownPageAccess
{
protected:
    // Null when the page has no such control.
    cPageControl* Find(long id, std::size_t nth = 0) const
    {
        std::size_t seen = 0;
        for (cPageControl* control : m_Host->Controls())
            if (control->Id() == id && seen++ == nth)
                return control;
        return nullptr;
    }
    cPageControl* Control(long id, std::size_t nth = 0) const
    {
        cPageControl* control = Find(id, nth);
        if (!control)
            ADD_FAILURE() << "no control " << id << " #" << nth;
        return control;
    }
    cPageControl& Named(const std::wstring& name) const
    {
        std::string error;
        cPageControl* control = m_Host->FindControl(name, error);
        EXPECT_NE(control, nullptr) << error;
        return *control;
    }
    cPageGroup* Group(const std::wstring& caption) const
    {
        std::string error;
        cPageGroup* group = m_Host->FindGroup(caption, error);
        EXPECT_NE(group, nullptr) << error;
        return group;
    }
    void Set(long id, const std::wstring& value)
    {
        std::string error;
        ASSERT_TRUE(m_Host->SetValue(*Control(id), value, error)) << error;
    }
    void Press(long id)
    {
        std::string error;
        ASSERT_TRUE(m_Host->Press(*Control(id), error)) << error;
    }
    void Set(const std::wstring& name, const std::wstring& value)
    {
        std::string error;
        ASSERT_TRUE(m_Host->SetValue(Named(name), value, error)) << error;
    }
    void Press(const std::wstring& name)
    {
        std::string error;
        ASSERT_TRUE(m_Host->Press(Named(name), error)) << error;
    }
    bool Close(long reason)
    {
        std::string error;
        return m_Host->UserClose(reason, error);
    }

    cPropertyManagerPage* m_Host = nullptr;
};
