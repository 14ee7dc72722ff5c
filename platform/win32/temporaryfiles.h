#pragma once
// Temporary files beside a target that a writer fills and then renames over the target, and the
// clearing of such files left behind by writers that died before they could rename or remove
// them. The temporary name is "<target>.tmp-<process id>-<number>"; only names of that form whose
// process no longer runs are ever removed, so other programs' files and the files of writers still
// at work (in this process or another) are left alone.

#include <functional>
#include <string>
#include <string_view>

// A fresh temporary name for target (native path), unique within this process.
std::string MakeTemporaryPath(const std::string& target);

// Removes the temporary files of target left by processes that no longer exist (also the older
// "<target>.tmp-<process id>" form). Answers how many were removed; a folder that cannot be listed
// removes nothing.
unsigned RemoveStaleTemporaries(const std::string& target);

// The same for every target in folder whose file name owned accepts.
unsigned RemoveStaleTemporariesIn(const std::string& folder, const std::function<bool(std::string_view)>& owned);
