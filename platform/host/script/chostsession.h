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
//
// The actions are a table (chostsessionactions.cpp) of members each running one action; the
// members live in files named after what they drive, as the declarations below group them.
#include "platform/host/application/csldworks.h"
#include "platform/host/script/cprogressprinter.h"
#include "platform/host/script/creportinganswers.h"
#include "platform/mfc/answerscript.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class cPartGeometry;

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

    // One form of a script action: the action's name (the line's first word), the form as the
    // README's list of actions writes it, and the member that runs the action. The forms of one
    // action stand together and share its member, which tells them apart by their words.
    using tWords = std::vector<std::string>;
    struct stAction
    {
        std::string_view name;
        std::string_view usage;
        bool (cHostSession::*run)(const tWords& words, std::string& error);
        // The name may carry held keys before it ("shift-drag", see heldkeys.h).
        bool takesHeldKeys = false;
    };
    // Every form of every action (chostsessionactions.cpp).
    static std::span<const stAction> Actions();

private:
    // Runs the line's action from the table: an unknown name fails as wrong arguments do.
    bool Dispatch(const tWords& words, std::string& error);
    static const stAction* FindAction(const std::string& name);

    // Each action's member gets the line's words (its name first) and checks their count itself,
    // failing with WrongArguments as Dispatch does for an unknown name.

    // Add-ins and the host's commands (chostsessionaddins.cpp).
    bool Register(const tWords& w, std::string& error);
    bool LoadAddIn(const tWords& w, std::string& error);
    bool AddIns(const tWords& w, std::string& error);
    bool Commands(const tWords& w, std::string& error);
    bool ReconnectAddIns(const tWords& w, std::string& error);
    bool Shutdown(const tWords& w, std::string& error);
    // `click NAME`: the command of that name, else the one whose name begins with NAME's words.
    bool Click(const tWords& w, std::string& error);
    bool HostCommand(const tWords& w, std::string& error);
    // The Edit menu's Undo and Redo: offered to the add-ins, else the host's own last step.
    bool UndoRedo(const tWords& w, std::string& error);
    // An add-in's groups, tabs, legacy toolbars and context menus, after what it made and removed
    // of groups and tabs since the last print.
    void PrintCommands(cSldWorks& app, stAddIn& addIn);
    // "undo: insert Sketch1, rename ..." for what the host's Undo or Redo changed.
    void PrintUndone(const std::string& action, const std::vector<std::wstring>& done);

    // Documents (chostsessiondocuments.cpp).
    bool New(const tWords& w, std::string& error);
    bool Open(const tWords& w, std::string& error);
    bool Save(const tWords& w, std::string& error);
    bool Close(const tWords& w, std::string& error);
    bool Activate(const tWords& w, std::string& error);
    bool Documents(const tWords& w, std::string& error);
    bool Import(const tWords& w, std::string& error);
    bool InsertComponent(const tWords& w, std::string& error);
    bool Storage(const tWords& w, std::string& error);
    bool EventSinks(const tWords& w, std::string& error);
    void PrintDocument(const cModelDoc& document);

    // The selection and the feature tree (chostsessionfeatures.cpp).
    bool Select(const tWords& w, std::string& error);
    bool ClearSelection(const tWords& w, std::string& error);
    bool Selection(const tWords& w, std::string& error);
    bool Rename(const tWords& w, std::string& error);
    bool Delete(const tWords& w, std::string& error);
    bool Suppress(const tWords& w, std::string& error);
    bool HideShow(const tWords& w, std::string& error);
    bool Edit(const tWords& w, std::string& error);
    bool Rebuild(const tWords& w, std::string& error);
    bool Tree(const tWords& w, std::string& error);
    // The active document's feature of that name; null with the reason.
    cFeature* FeatureNamed(const std::string& name, cModelDoc*& document, std::string& error) const;
    // The selected items, features by name.
    void PrintSelection(cModelDoc& document);
    void PrintTree(const cModelDoc& document);

    // Answers to the next prompts and the prompts shown (chostsessiondialogs.cpp).
    bool Answer(const tWords& w, std::string& error);
    bool AnswerProgressCancel(const tWords& w, std::string& error);
    bool AnswerFile(const tWords& w, std::string& error);
    bool Prompts(const tWords& w, std::string& error);
    // Queues the answer for the next prompt and remembers the words it was given with.
    void QueueAnswer(stAnswer answer, const tWords& words);

    // The view: orientation, size, pictures, points and input (chostsessionview.cpp).
    bool View(const tWords& w, std::string& error);
    bool ViewSize(const tWords& w, std::string& error);
    bool WriteImage(const tWords& w, std::string& error);
    bool ViewPixel(const tWords& w, std::string& error);
    bool ViewCount(const tWords& w, std::string& error);
    // "view-keep NAME" keeps the repainted frame under a name; "view-differ NAME" repaints and
    // prints how many pixels differ from it.
    bool ViewKeep(const tWords& w, std::string& error);
    bool ViewDiffer(const tWords& w, std::string& error);
    bool ViewPoint(const tWords& w, std::string& error);
    // "graphics extent: x0 y0 z0 x1 y1 z1", the box an add-in gave the active document's graphics.
    bool GraphicsExtent(const tWords& w, std::string& error);
    bool Mouse(const tWords& w, std::string& error);
    // The left-button drags, with the keys each holds down, and the middle-button drag.
    bool Drag(const tWords& w, std::string& error);
    bool Wheel(const tWords& w, std::string& error);
    bool Key(const tWords& w, std::string& error);
    // The active view, the words after the action's name read as whole numbers into `numbers`;
    // null with the reason.
    cModelView* ViewInput(const tWords& w, std::vector<long>& numbers, std::string& error) const;

    // The shown PropertyManager page (chostsessionpages.cpp).
    bool Page(const tWords& w, std::string& error);
    void PrintPage(const cPropertyManagerPage& page);

    // The active part's geometry and STEP files (chostsessiongeometry.cpp).
    bool Cylinder(const tWords& w, std::string& error);
    bool BSplinePatch(const tWords& w, std::string& error);
    bool Plane(const tWords& w, std::string& error);
    bool Axis(const tWords& w, std::string& error);
    bool Point(const tWords& w, std::string& error);
    bool Sketch(const tWords& w, std::string& error);
    bool Line(const tWords& w, std::string& error);
    bool ExitSketch(const tWords& w, std::string& error);
    bool Revolve(const tWords& w, std::string& error);
    bool Bodies(const tWords& w, std::string& error);
    bool SaveStep(const tWords& w, std::string& error);
    bool StepInfo(const tWords& w, std::string& error);
    bool StepDistance(const tWords& w, std::string& error);
    // The active document's part geometry; null with the reason ("ACTION works on a part").
    cPartGeometry* ActivePart(const std::string& action, std::string& error) const;

    // The environment, processes, folders and the registry (chostsessionsystem.cpp).
    bool Environment(const tWords& w, std::string& error);
    bool TempFolder(const tWords& w, std::string& error);
    bool Processes(const tWords& w, std::string& error);
    bool Folder(const tWords& w, std::string& error);
    bool RegistrySet(const tWords& w, std::string& error);

    std::wstring PathOf(const std::string& word) const;
    cModelDoc* Active(std::string& error) const;

    // A frame kept by view-keep: its size and RGBA pixels.
    struct stKeptFrame
    {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };

    std::ostream& m_Out;
    std::filesystem::path m_Folder;
    std::map<std::string, stKeptFrame> m_KeptFrames;
    CComPtr<cSldWorks> m_Application;
    cAnswerQueue m_Answers;
    cReportingAnswers m_ReportingAnswers;
    // How many of the shell's requests were printed.
    std::size_t m_nShellOpens = 0;
    unsigned m_nLine = 0;
    // How many of the prompts shown the "prompts" action has printed.
    std::size_t m_PromptsPrinted = 0;
    IAnswerScript* m_PreviousAnswers;
    std::unique_ptr<cProgressPrinter> m_ProgressPrinter;
    IProgressWatch* m_PreviousWatch;
};
