// The script actions: each form of each action as the README's list of actions writes it, and the
// member that runs the action. Dispatch takes the first entry of a line's name; the README's list
// is checked against this table, so a new action needs its row there too.
#include "platform/host/script/chostsession.h"

#include <array>

// Hands out a read-only view of a table that outlives every caller, which is what lets FindAction
// return a bare pointer to a row. To add an action, declare a member with the common signature in
// the class and give it a row here; Dispatch needs no change. The name is compared exactly, case
// included, with the line's first word. The usage text plays no part in choosing the row or
// checking the words: a line with too many or too few still reaches the member, which has to
// refuse it itself.
std::span<const cHostSession::stAction> cHostSession::Actions()
{
    using tSession = cHostSession;
    // Static, so it is built once, on the first call. Each row spells out stAction because the
    // array's element type and length are deduced from the rows. Names may repeat: the "page" rows
    // all give Page, and a later row naming another member would never be reached. Different names
    // may also share a member, as "undo" and "redo" do; it can tell them apart by w[0]. Only
    // "drag" sets the last field, so "ctrl-drag" is found while "ctrl-middle-drag" is an unknown
    // name. "mouse" needs no flag, since its keys stand in the second word.
    static const std::array kActions = {
        // Add-ins and the host's commands.
        stAction{"register", "register MODULE", &tSession::Register},
        stAction{"load-addin", "load-addin CLSID|PROGID|all", &tSession::LoadAddIn},
        stAction{"addins", "addins", &tSession::AddIns},
        stAction{"commands", "commands", &tSession::Commands},
        stAction{"reconnect-addins", "reconnect-addins", &tSession::ReconnectAddIns},
        stAction{"shutdown", "shutdown", &tSession::Shutdown},
        stAction{"click", "click COMMAND", &tSession::Click},
        stAction{"host-command", "host-command ID|NAME", &tSession::HostCommand},
        stAction{"undo", "undo", &tSession::UndoRedo},
        stAction{"redo", "redo", &tSession::UndoRedo},
        // Documents.
        stAction{"new", "new part|assembly|drawing [TEMPLATE]", &tSession::New},
        stAction{"open", "open PATH", &tSession::Open},
        stAction{"save", "save [PATH]", &tSession::Save},
        stAction{"close", "close [TITLE]", &tSession::Close},
        stAction{"activate", "activate TITLE", &tSession::Activate},
        stAction{"documents", "documents", &tSession::Documents},
        stAction{"import", "import PATH", &tSession::Import},
        stAction{"insert-component", "insert-component PATH [X Y Z]", &tSession::InsertComponent},
        stAction{"storage", "storage NAME", &tSession::Storage},
        stAction{"event-sinks", "event-sinks", &tSession::EventSinks},
        // The selection and the feature tree.
        stAction{"select", "select NAME [TYPE]", &tSession::Select},
        stAction{"select-append", "select-append NAME [TYPE]", &tSession::Select},
        stAction{"clear-selection", "clear-selection", &tSession::ClearSelection},
        stAction{"selection", "selection", &tSession::Selection},
        stAction{"rename", "rename OLD NEW", &tSession::Rename},
        stAction{"delete", "delete NAME", &tSession::Delete},
        stAction{"suppress", "suppress NAME", &tSession::Suppress},
        stAction{"unsuppress", "unsuppress NAME", &tSession::Suppress},
        stAction{"hide", "hide NAME", &tSession::HideShow},
        stAction{"show", "show NAME", &tSession::HideShow},
        stAction{"edit", "edit NAME", &tSession::Edit},
        stAction{"rebuild", "rebuild", &tSession::Rebuild},
        stAction{"tree", "tree", &tSession::Tree},
        // Prompts.
        stAction{"answer", "answer ok|cancel|yes|no|ID [CONTROL=VALUE ...]", &tSession::Answer},
        stAction{"answer", "answer double-click LIST [CONTROL=VALUE ...]", &tSession::Answer},
        stAction{"answer", "answer progress-cancel [SECONDS]", &tSession::Answer},
        stAction{"answer-file", "answer-file PATH", &tSession::AnswerFile},
        stAction{"prompts", "prompts", &tSession::Prompts},
        // The view.
        stAction{"view", "view NAME|zoom-to-fit", &tSession::View},
        stAction{"view-size", "view-size W H", &tSession::ViewSize},
        stAction{"write-image", "write-image PATH", &tSession::WriteImage},
        stAction{"view-pixel", "view-pixel X Y", &tSession::ViewPixel},
        stAction{"view-count", "view-count R G B", &tSession::ViewCount},
        stAction{"view-keep", "view-keep NAME", &tSession::ViewKeep},
        stAction{"view-differ", "view-differ NAME", &tSession::ViewDiffer},
        stAction{"view-point", "view-point X Y", &tSession::ViewPoint},
        stAction{"graphics-extent", "graphics-extent", &tSession::GraphicsExtent},
        stAction{"mouse",
                 "mouse [shift-][ctrl-][alt-]move|drag-move|click|double|right|down|up|middle-down|middle-up X Y",
                 &tSession::Mouse},
        stAction{"drag", "[shift-][ctrl-][alt-]drag X0 Y0 X1 Y1 [STEPS]", &tSession::Drag, true},
        stAction{"middle-drag", "middle-drag X0 Y0 X1 Y1 [STEPS]", &tSession::Drag},
        stAction{"wheel", "wheel DELTA X Y", &tSession::Wheel},
        stAction{"key", "key VK", &tSession::Key},
        // The shown PropertyManager page.
        stAction{"page", "page", &tSession::Page},
        stAction{"page", "page set CONTROL [VALUE]", &tSession::Page},
        stAction{"page", "page press CONTROL", &tSession::Page},
        stAction{"page", "page type COMBO TEXT", &tSession::Page},
        stAction{"page", "page select BOX NAME...", &tSession::Page},
        stAction{"page", "page clear BOX", &tSession::Page},
        stAction{"page", "page focus|key CONTROL [VK]", &tSession::Page},
        stAction{"page", "page right-click LIST X Y", &tSession::Page},
        stAction{"page", "page expand|check-group GROUP on|off", &tSession::Page},
        stAction{"page", "page tab ID", &tSession::Page},
        stAction{"page", "page popup ID", &tSession::Page},
        stAction{"page", "page ok|cancel|escape", &tSession::Page},
        stAction{"page", "page close REASON", &tSession::Page},
        stAction{"page", "page help|preview|undo|redo|next|previous|whats-new", &tSession::Page},
        // The active part's geometry and STEP files.
        stAction{"cylinder", "cylinder RADIUS HEIGHT [X Y Z]", &tSession::Cylinder},
        stAction{"bspline-patch", "bspline-patch SIDE BUMP", &tSession::BSplinePatch},
        stAction{"plane", "plane BASE DISTANCE [flip]", &tSession::Plane},
        stAction{"axis", "axis PLANE1 PLANE2", &tSession::Axis},
        stAction{"point", "point AXIS PLANE", &tSession::Point},
        stAction{"sketch", "sketch PLANE", &tSession::Sketch},
        stAction{"line", "line X1 Y1 X2 Y2", &tSession::Line},
        stAction{"centerline", "centerline X1 Y1 X2 Y2", &tSession::Line},
        stAction{"exit-sketch", "exit-sketch", &tSession::ExitSketch},
        stAction{"revolve", "revolve SKETCH [DEGREES]", &tSession::Revolve},
        stAction{"bodies", "bodies", &tSession::Bodies},
        stAction{"save-step", "save-step PATH", &tSession::SaveStep},
        stAction{"step-info", "step-info PATH", &tSession::StepInfo},
        stAction{"step-distance", "step-distance PATH X Y Z [TYPE]", &tSession::StepDistance},
        // What surrounds the run.
        stAction{"environment", "environment NAME [VALUE]", &tSession::Environment},
        stAction{"temp-folder", "temp-folder PATH", &tSession::TempFolder},
        stAction{"processes", "processes NAME", &tSession::Processes},
        stAction{"folder", "folder PATH", &tSession::Folder},
        stAction{"registry-set", "registry-set KEY NAME VALUE", &tSession::RegistrySet},
    };
    // The array converts to a span that holds just a pointer and a length, with no copy of the
    // rows. That is sound only because kActions is static: with a local array the span would
    // dangle as soon as the function returned. The names and usages are views as well, and rest on
    // string literals, which last as long as the program; a row built from a temporary std::string
    // would leave its view pointing at freed text. Row order matters to a search by name, which
    // stops at the first match, so forms of one action can be added after its first row without
    // changing which member runs.
    return kActions;
}
