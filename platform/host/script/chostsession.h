#pragma once
// A host session driven by a script, one action per line (the language is written down in the
// README): documents, add-ins, commands, selections, answers to the next dialogs, view input,
// rebuilds, saves. Each action prints "key: value" lines; the first action that fails stops the
// run with its reason. A prompt the script gave no answer for fails the action that raised it;
// every message box and dialog answered is printed, and so is what the shell was asked to open.
//
// Relative paths are taken from the script's folder. The session owns the application and shuts
// it down when it ends. Given a progress stream, it prints there what the progress displays show
// (cProgressPrinter) while it runs.
#include "platform/host/application/csldworks.h"
#include "platform/host/script/cprogressprinter.h"
#include "platform/host/script/creportinganswers.h"
#include "platform/mfc/answerscript.h"

#include <filesystem>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class cHostSession
{
public:
    cHostSession(std::ostream& out, std::filesystem::path folder, std::ostream* progress = nullptr);
    ~cHostSession();
    cHostSession(const cHostSession&) = delete;
    cHostSession& operator=(const cHostSession&) = delete;

    // Runs every line; false at the first failure, with "line N: reason" in `error`, or, after the
    // last line, when answers the script queued were never asked for (each with its line).
    bool Run(std::istream& script, std::string& error);
    // One action (a line without its number); false with the reason.
    bool RunAction(const std::string& line, std::string& error);
    cSldWorks& Application() { return *m_Application; }

    // The words of a line: blanks separate them, double quotes keep blanks inside one.
    static std::vector<std::string> Words(const std::string& line, std::string& error);

private:
    bool Dispatch(const std::vector<std::string>& words, std::string& error);
    // The actions on a part's geometry (bodies, planes, sketches, revolves, STEP); handled is false
    // for a line that is none of them.
    bool GeometryAction(const std::vector<std::string>& words, std::string& error, bool& handled);
    // The progress display's Cancel, the environment, processes and folders; handled is false for
    // a line that is none of them.
    bool SystemAction(const std::vector<std::string>& words, std::string& error, bool& handled);
    // The actions on the shown PropertyManager page ("page ...") and the view's wheel, keys and
    // drags; false with error empty when `words` is none of them.
    bool DispatchPage(const std::vector<std::string>& words, std::string& error);
    bool DispatchViewInput(const std::vector<std::string>& words, std::string& error);
    // "graphics extent: x0 y0 z0 x1 y1 z1", the box an add-in gave the active document's graphics.
    bool PrintGraphicsExtent(std::string& error);
    void PrintPage(const cPropertyManagerPage& page);
    // Queues the answer for the next prompt and remembers the words it was given with.
    void QueueAnswer(stAnswer answer, const std::vector<std::string>& words);
    std::wstring PathOf(const std::string& word) const;
    cModelDoc* Active(std::string& error) const;
    void PrintDocument(const cModelDoc& document);
    // The selected items, features by name.
    void PrintSelection(cModelDoc& document);
    void PrintTree(const cModelDoc& document);
    // "undo: insert Sketch1, rename ..." for what the host's Undo or Redo changed.
    void PrintUndone(const std::string& action, const std::vector<std::wstring>& done);
    // An add-in's groups, tabs, legacy toolbars and context menus, after what it made and removed
    // of groups and tabs since the last print.
    void PrintCommands(cSldWorks& app, stAddIn& addIn);
    // `click NAME`: the command of that name, else the one whose name begins with NAME's words.
    bool Click(const std::string& name, std::string& error);

    std::ostream& m_Out;
    std::filesystem::path m_Folder;
    CComPtr<cSldWorks> m_Application;
    cAnswerQueue m_Answers;
    cReportingAnswers m_ReportingAnswers;
    // How many of the shell's requests were printed.
    std::size_t m_nShellOpens = 0;
    // Each queued answer as "line N \"words\"", in the queue's order.
    std::vector<std::string> m_QueuedAnswers;
    unsigned m_nLine = 0;
    // How many of the prompts shown the "prompts" action has printed.
    std::size_t m_PromptsPrinted = 0;
    IAnswerScript* m_PreviousAnswers;
    std::unique_ptr<cProgressPrinter> m_ProgressPrinter;
    IProgressWatch* m_PreviousWatch;
};
