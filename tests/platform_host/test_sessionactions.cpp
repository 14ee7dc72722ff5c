#include "platform/host/script/chostsession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// The forms in backquotes in the first column of the README's table of script actions, with `\|`
// read as `|`; empty when the table is not found.
std::vector<std::string> ReadmeForms()
{
    std::ifstream readme(std::filesystem::path(ZYLDOR_TEST_DATA).parent_path().parent_path() / "README.md");
    std::vector<std::string> forms;
    bool inSection = false, inTable = false;
    for (std::string line; std::getline(readme, line);)
    {
        if (line.starts_with("## "))
            inSection = line == "## Scripted host sessions";
        else if (inSection && line.starts_with("| action |"))
            inTable = true;
        else if (inTable && !line.starts_with("|"))
            break;
        else if (inTable && line.starts_with("| `"))
        {
            std::string cell;
            for (std::size_t i = 1; i < line.size() && line[i] != '|'; ++i)
                if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|')
                    cell += line[++i];
                else
                    cell += line[i];
            for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open))
            {
                const std::size_t close = cell.find('`', open + 1);
                if (close == std::string::npos)
                    break;
                forms.push_back(cell.substr(open + 1, close - open - 1));
                open = close + 1;
            }
        }
    }
    return forms;
}

} // namespace

// The README lists each form of each action the interpreter's table holds, and no other, so a new
// action or a changed form fails here until its row is written.
TEST(SessionActions, TheReadmeListsExactlyTheFormsOfTheActionTable)
{
    std::vector<std::string> readme = ReadmeForms(), table;
    ASSERT_FALSE(readme.empty()) << "no table of actions under \"Scripted host sessions\" in the README";
    for (const cHostSession::stAction& action : cHostSession::Actions())
        table.emplace_back(action.usage);
    std::sort(readme.begin(), readme.end());
    std::sort(table.begin(), table.end());
    std::vector<std::string> onlyReadme, onlyTable;
    std::set_difference(readme.begin(), readme.end(), table.begin(), table.end(), std::back_inserter(onlyReadme));
    std::set_difference(table.begin(), table.end(), readme.begin(), readme.end(), std::back_inserter(onlyTable));
    for (const std::string& form : onlyReadme)
        ADD_FAILURE() << "the README lists `" << form << "`, which the table does not hold";
    for (const std::string& form : onlyTable)
        ADD_FAILURE() << "the table holds `" << form << "`, which the README does not list";
    EXPECT_EQ(std::adjacent_find(table.begin(), table.end()), table.end()) << "a form is in the table twice";
}

// Each form is written with its action's name as its first word (after the held keys of an action
// that takes them), and the forms of one action stand together and share its handler, since a line
// runs the first entry of its name.
TEST(SessionActions, EachFormStartsWithItsNameAndTheFormsOfAnActionShareItsHandler)
{
    const std::span<const cHostSession::stAction> actions = cHostSession::Actions();
    for (std::size_t i = 0; i < actions.size(); ++i)
    {
        const cHostSession::stAction& action = actions[i];
        std::string_view usage = action.usage;
        if (action.takesHeldKeys)
            usage.remove_prefix(std::min(usage.size(), std::string_view("[shift-][ctrl-][alt-]").size()));
        EXPECT_TRUE(usage == action.name || usage.starts_with(std::string(action.name) + " ")) << action.usage;
        for (std::size_t j = 0; j < i; ++j)
            if (actions[j].name == action.name)
            {
                EXPECT_EQ(actions[i - 1].name, action.name) << action.usage << " stands apart from its action's forms";
                EXPECT_TRUE(actions[j].run == action.run) << action.usage << " has a handler of its own";
            }
    }
}
