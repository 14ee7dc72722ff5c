#include "platform/host/documents/ctreehistory.h"

#include <algorithm>

void cTreeHistory::Record(stTreeChange change, std::uint64_t action)
{
    m_Redo.clear();
    // Outside a known action, naming or hiding a feature just inserted still belongs to its insertion.
    const auto insertsIt = [&](const stTreeChange& earlier) {
        return earlier.kind == stTreeChange::eKind::Insert && earlier.feature == change.feature;
    };
    const bool joins =
        !m_Undo.empty() && (action != 0 ? action == m_LastAction
                                        : change.kind != stTreeChange::eKind::Insert &&
                                              std::any_of(m_Undo.back().begin(), m_Undo.back().end(), insertsIt));
    if (!joins)
        m_Undo.emplace_back();
    m_Undo.back().push_back(std::move(change));
    m_LastAction = action;
}

void cTreeHistory::Forget(const cFeature* feature)
{
    for (std::vector<tTreeStep>* stack : {&m_Undo, &m_Redo})
    {
        for (tTreeStep& step : *stack)
            std::erase_if(step, [&](const stTreeChange& change) { return change.feature == feature; });
        std::erase_if(*stack, [](const tTreeStep& step) { return step.empty(); });
    }
    // A later change of the same action must not join a step that was the action's no more.
    if (m_Undo.empty())
        m_LastAction = 0;
}

tTreeStep* cTreeHistory::Undo()
{
    if (m_Undo.empty())
        return nullptr;
    m_Redo.push_back(std::move(m_Undo.back()));
    m_Undo.pop_back();
    m_LastAction = 0;
    return &m_Redo.back();
}

tTreeStep* cTreeHistory::Redo()
{
    if (m_Redo.empty())
        return nullptr;
    m_Undo.push_back(std::move(m_Redo.back()));
    m_Redo.pop_back();
    m_LastAction = 0;
    return &m_Undo.back();
}

void cTreeHistory::Clear()
{
    m_Undo.clear();
    m_Redo.clear();
    m_LastAction = 0;
}

std::wstring DescribeTreeChange(const stTreeChange& change)
{
    switch (change.kind)
    {
    case stTreeChange::eKind::Insert:
        return L"insert " + change.feature->Name();
    case stTreeChange::eKind::Rename:
        return L"rename " + change.oldName + L" to " + change.newName;
    case stTreeChange::eKind::Visibility:
        return (change.hidden ? L"hide " : L"show ") + change.feature->Name();
    }
    return {};
}
