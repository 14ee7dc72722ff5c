#pragma once
// What the document controller asks the user before it imports a scan: the unit and axes of a
// mesh file (STL, PLY, OBJ), the unit of an E57 file, and the unit, axes and triangulation of a
// PTX file. The import dialogs (cImportOptionsDialogs, zdforsw/dialogs/) answer, and the add-in
// object hands them to the controller (IZDAddinServices::GetImportOptions), so the controller
// includes nothing of dialogs/.
//
// Each question starts from what its options hold, and writes the user's answer back; false when
// the user cancelled, the options then as they were. Everything runs on the host's user-interface
// thread.

#include <cfloat>
#include <cstdint>
#include <string>

struct stMeshImportOptions
{
    // Millimetres per file unit.
    double scale = 1.0;
    bool mapZToY = false;
    bool centre = false;
};

struct stPTXImportOptions
{
    // Millimetres per file unit.
    double scale = 1.0;
    bool mapZToY = false;
    // The grid runs column by column.
    bool swapRowsColumns = true;
    // The longest edge the grid triangulation keeps, in millimetres; -FLT_MAX for automatic.
    float maxEdgeLength = -FLT_MAX;
};

class IZDImportOptions
{
public:
    // hostUnits names the host's length unit beside the choice.
    virtual bool AskMeshImportOptions(const std::wstring& hostUnits, stMeshImportOptions& options) = 0;
    // For a file of `scans` scans holding `pointTotal` points (a text as shown): the metres per
    // unit of its coordinates.
    virtual bool AskE57Units(std::uint32_t scans, const std::wstring& pointTotal, double& toMetres) = 0;
    virtual bool AskPTXImportOptions(stPTXImportOptions& options) = 0;

protected:
    // Never deleted through this interface: its owner is the add-in object.
    ~IZDImportOptions() = default;
};
