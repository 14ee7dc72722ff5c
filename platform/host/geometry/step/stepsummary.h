#pragma once
// What a STEP file holds as OCCT's own reader sees it: the number of faces, of solids and shells,
// and the faces counted by surface type ("plane", "cylinder", "bspline", ...), so that a session
// can show what another CAD system will open.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

struct stStepSummary
{
    int faces = 0;
    int solids = 0;
    int shells = 0;
    std::map<std::string, int> surfaceTypes;
};

// Nothing, with the reason, for a file OCCT cannot read or that holds no shape.
std::optional<stStepSummary> ReadStepSummary(const std::filesystem::path& path, std::string& error);
