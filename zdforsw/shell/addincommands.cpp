/*
 * Holds the add-in's user interface as constant tables: the commands, their grouping into boxes on
 * the command tabs, and the icons and items of the context menus. The tab boxes refer to commands
 * by the number at the start of each command row, while the menu tables carry their own texts and
 * callback names. Callbacks are named by strings, so the compiler does not notice when a method is
 * renamed and its row is not. The functions at the end hand out read-only views of the tables, and
 * nothing is built or changed at run time.
 */
#include "zdforsw/shell/addincommands.h"

namespace
{

// clang-format off
constexpr stAddinCommand kCommands[] = {
    {0, L"Import", L"Import Mesh such as STL, OBJ or PLY", L"OnImportMesh", L"OnUpdateImportMesh", 0, false},
    {1, L"Tools", L"Modify scan data", L"OnMeshTools", L"OnUpdateMeshTools", 20, false},
    {2, L"Export...", L"Export currently selected mesh on the disk in STL file format.", L"OnExportMesh", L"OnUpdateExportMesh", 8, false},
    {3, L"Info", L"Information about extents, number of points and triangles of the scan data", L"OnMeshInfo", L"OnUpdateMeshInfo", 17, false},
    {4, L"Edit Scan", L"Select triangles or points on the scan data using different selection tools. Hide,  show or delete areas from the reference scan.", L"OnMeshSelection", L"OnUpdateMeshSelection", 10, true},
    {5, L"Align By Reference", L"Reposition the scan data in space using coordinate system", L"OnAlignMesh", L"OnUpdateAlignMesh", 11, false},
    {6, L"Align Interactively", L"Align scan data interactively, to existing CAD bodies or another mesh", L"OnAligntoCAD", L"OnUpdateAlignToCAD", 22, false},
    {7, L"Extract primitives", L"Create primitives from the selected area of the mesh like plane, cylinder, sphere or cone", L"OnPrimitives", L"OnUpdatePrimitives", 12, true},
    {8, L"Fit Surface", L"Create a single surface approximating selection from the reference mesh. If this button is disabled, select an area from the mesh using Mesh Selection tool.", L"OnFitSurface", L"OnUpdateFitSurface", 9, true},
    {9, L"New Freeform", L"Create manually Freeform surfaces.", L"OnNewFreeForm", L"OnUpdateNewFreeForm", 13, false},
    {10, L"Automatic Surface", L"Creates surface fully automatically from the reference mesh. Select only one mesh from Feature Manager Design Tree if this button is disabled.", L"OnAutoSurface", L"OnUpdateAutoSurface", 2, false},
    {11, L"Compare", L"Displays deviation of selected mesh to SOLIDWORKS surface or solid bodies.", L"OnCompare", L"OnUpdateCompare", 3, true},
    {12, L"Instant Compare", L"Apply compare while using Instant 3D", L"OnInstantCompare", L"OnUpdateInstantCompare", 33, false},
    {13, L"Cross-Section", L"Create section through the visible meshes starting from reference plane or axis for use as a reference for 2D Sketch.", L"On2DSketch", L"OnUpdate2DSketch", 14, true},
    {14, L"Fit Sketch Entities", L"Mark points from cross sections and fit lines, arcs or circles. (This works only if editing or creating a 2D Sketch)", L"OnBrushFit", L"OnUpdateBrushFit", 19, true},
    {15, L"3D Sketch on Scan", L"Draw curves or reference points directly on scan data", L"On3DSketch", L"OnUpdate3DSketch", 15, true},
    {16, L"Show Scans", L"Show all meshes or point clouds", L"OnShowAllMeshes", L"OnUpdateShowAllMeshes", 23, true},
    {17, L"Hide Scans", L"Hide all visible meshes or point clouds", L"OnHideAllMeshes", L"OnUpdateHideAllMeshes", 24, true},
    {18, L"Deselect", L"Deselect any points or triangles on the scan data", L"OnDeselectAllMeshes", L"OnUpdateDeselectAllMeshes", 25, false},
    {19, L"Show Bodies", L"Show all hidden CAD bodies if any", L"OnShowAllBodies", L"OnUpdateShowAllBodies", 26, true},
    {20, L"Hide Bodies", L"Hide all visible CAD bodies if any", L"OnHideAllBodies", L"OnUpdateHideAllBodies", 27, true},
    {21, L"Quick bar", L"Show quick access toolbar if hidden", L"OnShowQuickbar", L"OnUpdateShowQuickbar", 28, false},
    {22, L"Clean up", L"Delete all scan data and cross sections, so the file can be open on a PC where ZYLDOR is not installed", L"OnDeleteAll", L"OnUpdateDeleteAll", 29, false},
    {23, L"Settings", L"Adjust performance settings", L"OnSettings", L"OnUpdateSettings", 16, false},
    {25, L"About", L"Show copyright info of the software", L"OnAbout", L"OnUpdateAbout", 5, false},
    {26, L"Online Tutorials", L"Learn how to use the software by watching the video tutorials online", L"OnTutorials", L"OnUpdateTutorials", 18, false},
    {27, L"Check for Update", L"Check if there is a newer version available (requires internet connection)", L"OnCheckforUpdate", L"OnUpdateCheckforUpdate", 21, false},
    {28, L"Example Files", L"Load example training STL files", L"OnExampleFiles", L"OnUpdateExampleFiles", 30, false},
    {29, L"User Manual", L"Read our PDF quick user manual", L"OnHelpPDF", L"OnUpdateHelpPDF", 34, false},
    {30, L"Show hidden", L"Show all invisible points or triangles", L"OnShowHiddenOnAll", L"OnUpdateShowHiddenOnAll", 35, false},
    {31, L"Hide All Sections", L"Hide all visible cross sections", L"OnHideAllSketches", L"OnUpdateHideAllSketches", 36, true},
};

// Text display: 2 no text, 4 text below, 36 text beside (the flyouts).
constexpr stTabButton kPartBox1[] = {{0, 2}};
// The first number is a command's id and not its position in kCommands. Id 24 is not used, so the
// two part ways after 23: About has id 25 but stands at index 24, and 31 would lie past the end as
// an index.
constexpr stTabButton kPartBox2[] = {{3, 4}, {2, 4}, {1, 36}, {4, 2}, {18, 4}, {30, 4}};
constexpr stTabButton kPartBox3[] = {{7, 2}, {5, 4}, {6, 4}};
constexpr stTabButton kPartBox4[] = {{8, 2}, {9, 2}, {10, 2}};
constexpr stTabButton kPartBox5[] = {{13, 2}, {14, 2}, {15, 2}};
// Clean up shares this box with the compare commands on the part tab, while the assembly tab has
// it at the end of its display box.
constexpr stTabButton kPartBox6[] = {{12, 4}, {11, 4}, {22, 4}};
constexpr stTabButton kPartBox7[] = {{16, 4}, {17, 4}, {21, 4}, {19, 4}, {20, 4}, {31, 4}};
// Used by both tabs, so a change here shows up in parts and in assemblies alike.
constexpr stTabButton kHelpBox[] = {{23, 4}, {25, 4}, {26, 4}, {27, 4}, {28, 36}, {29, 4}};
// Compare stands alone here and with display value 2, where the part tab gives it 4.
constexpr stTabButton kAssemblyBox1[] = {{11, 2}};
// The first six buttons repeat kPartBox7 in the same order. The two lists are separate, so a show
// or hide command meant for both tabs has to be entered in each.
constexpr stTabButton kAssemblyBox2[] = {{16, 4}, {17, 4}, {21, 4}, {19, 4}, {20, 4}, {31, 4}, {22, 4}};

// The order here is the order of the boxes. Together they place each command of kCommands exactly
// once: 1, 6, 3, 3, 3, 3, 6 and 6 buttons make 31. A new command needs a place in one of them to
// appear on the part tab, and a new box has to be listed here. Each span carries its own length,
// so a box can grow without a count to adjust.
constexpr std::span<const stTabButton> kPartBoxes[] = {kPartBox1, kPartBox2, kPartBox3, kPartBox4,
                                                       kPartBox5, kPartBox6, kPartBox7, kHelpBox};
// Holds 14 buttons in three boxes. Import, alignment, surface and sketch commands are not among
// them.
constexpr std::span<const stTabButton> kAssemblyBoxes[] = {kAssemblyBox1, kAssemblyBox2, kHelpBox};

// Twelve rows begin with 1 and eight with 2. Those eight repeat rows of the first set word for
// word apart from that number, so an edit to one usually belongs in its twin as well. The four
// rows that create a cross section exist only with 1; they share one callback and differ in the
// second number, and one of them in its text. The three icon numbers are equal except for the rows
// that deselect triangles and show hidden ones.
constexpr stContextIcon kIcons[] = {
    {1, 22, L"Hide the whole mesh", L"OnHideSelectedMesh", L"OnUpdateHideSelectedMesh", {253, 253, 253}},
    {1, 22, L"Show the whole mesh", L"OnShowSelectedMesh", L"OnUpdateShowSelectedMesh", {252, 252, 252}},
    {1, 22, L"Hide the whole point cloud", L"OnHideSelectedPointCloud", L"OnUpdateHideSelectedPointCloud", {350, 350, 350}},
    {1, 22, L"Show the whole point cloud", L"OnShowSelectedPointCloud", L"OnUpdateShowSelectedPointCloud", {349, 349, 349}},
    {1, 22, L"Deselect the mesh triangles", L"OnUnselectTriangles", L"OnUpdateUnselectTriangles", {256, 257, 257}},
    {1, 4, L"Create cross section on scan data", L"On2DSketch", L"OnUpdate2DSketch", {332, 332, 332}},
    {1, 5, L"Create revolved cross section on scan data", L"On2DSketch", L"OnUpdate2DSketch", {332, 332, 332}},
    {1, 2, L"Create cross section on scan data", L"On2DSketch", L"OnUpdate2DSketch", {332, 332, 332}},
    {1, 24, L"Create cross section on scan data", L"On2DSketch", L"OnUpdate2DSketch", {332, 332, 332}},
    {1, 22, L"Show hidden triangles of the mesh", L"OnShowHidden", L"OnUpdateShowHidden", {254, 253, 253}},
    {1, 22, L"Show cross section", L"OnShowSketches", L"OnUpdateShowSketches", {258, 258, 258}},
    {1, 22, L"Hide cross section", L"OnHideSketches", L"OnUpdateHideSketches", {259, 259, 259}},
    {2, 22, L"Hide the whole mesh", L"OnHideSelectedMesh", L"OnUpdateHideSelectedMesh", {253, 253, 253}},
    {2, 22, L"Show the whole mesh", L"OnShowSelectedMesh", L"OnUpdateShowSelectedMesh", {252, 252, 252}},
    {2, 22, L"Hide the whole point cloud", L"OnHideSelectedPointCloud", L"OnUpdateHideSelectedPointCloud", {350, 350, 350}},
    {2, 22, L"Show the whole point cloud", L"OnShowSelectedPointCloud", L"OnUpdateShowSelectedPointCloud", {349, 349, 349}},
    {2, 22, L"Deselect the mesh triangles", L"OnUnselectTriangles", L"OnUpdateUnselectTriangles", {256, 257, 257}},
    {2, 22, L"Show hidden triangles of the mesh", L"OnShowHidden", L"OnUpdateShowHidden", {254, 253, 253}},
    {2, 22, L"Show cross section", L"OnShowSketches", L"OnUpdateShowSketches", {258, 258, 258}},
    {2, 22, L"Hide cross section", L"OnHideSketches", L"OnUpdateHideSketches", {259, 259, 259}},
};

// Only the two colour commands exist for both leading numbers; duplicating, mirroring, merging and
// transparency are offered with 1 alone. The default colour entry is worded differently in the two
// sets but calls the same method. Texts with an @ come in families that share the part before it,
// two for duplicating and three for mirroring, so that part must stay identical within a family.
constexpr stContextItem kItems[] = {
    {1, -3, L"Create ZD Mesh", L"OnMeshFromGraphics", L"OnUpdateMeshFromGraphics"},
    {1, 22, L"ZD Color ...", L"OnMeshColor", L"OnUpdateMeshColor"},
    {1, 22, L"Set Default ZD Color", L"OnMeshDefaultColor", L"OnUpdateMeshDefaultColor"},
    {1, 22, L"ZD Transparent", L"OnMeshTransparent", L"OnUpdateMeshTransparent"},
    {1, 22, L"ZD Combine into single mesh", L"OnMeshMerge", L"OnUpdateMeshMerge"},
    {1, 22, L"ZD Duplicate Mesh@All Visible", L"OnDuplicateMeshVisible", L"OnUpdateDuplicateMeshVisible"},
    {1, 22, L"ZD Duplicate Mesh@Selected", L"OnDuplicateMeshSelected", L"OnUpdateDuplicateMeshSelected"},
    {1, 22, L"ZD Mirror by@Front Plane", L"OnMirrorByFrontPlane", L"OnUpdateMirrorByFrontPlane"},
    {1, 22, L"ZD Mirror by@Top Plane", L"OnMirrorByTopPlane", L"OnUpdateMirrorByTopPlane"},
    {1, 22, L"ZD Mirror by@Right Plane", L"OnMirrorByRightPlane", L"OnUpdateMirrorByRightPlane"},
    {2, 22, L"ZD Color ...", L"OnMeshColor", L"OnUpdateMeshColor"},
    {2, 22, L"ZD Set Default Color", L"OnMeshDefaultColor", L"OnUpdateMeshDefaultColor"},
};
// clang-format on

constexpr std::uint32_t kIconWriteOrder[] = {252, 253, 254, 253, 256, 257, 332, 332, 258, 259, 349, 350};

} // namespace

// The view points at static data, so it stays valid for the whole run and may be kept. To find a
// command by id, compare the ids of the rows; indexing by id goes wrong from 25 on.
std::span<const stAddinCommand> AddinCommands() { return kCommands; }

// Type 1 gives the eight part boxes and type 2 the three assembly boxes. Another type, such as 3
// for a drawing, gets an empty span, so a loop over the result simply adds nothing.
std::span<const std::span<const stTabButton>> CommandTabBoxes(long documentType)
{
    if (documentType == 1)
        return kPartBoxes;
    if (documentType == 2)
        return kAssemblyBoxes;
    return {};
}

std::span<const stContextIcon> ContextMenuIcons() { return kIcons; }
std::span<const stContextItem> ContextMenuItems() { return kItems; }
// A sequence and not a set: 253 and 332 occur twice and the numbers are not sorted, so it must not
// be sorted or stripped of repeats. The icon numbers used in kIcons all occur in it, and a new one
// there needs an entry here too.
std::span<const std::uint32_t> ContextIconWriteOrder() { return kIconWriteOrder; }
