#pragma once
// A fixture whose answer script is a fresh queue for each test.
#include "platform/mfc/answerscript.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class cScriptedTest : public ::testing::Test
{
protected:
    void SetUp() override { SetAnswerScript(&m_script); }
    void TearDown() override { SetAnswerScript(nullptr); }

    void Answer(int button, std::vector<std::pair<int, std::wstring>> controls = {})
    {
        stAnswer answer;
        answer.button = button;
        answer.controls = std::move(controls);
        m_script.Push(std::move(answer));
    }

    cAnswerQueue m_script;
};
