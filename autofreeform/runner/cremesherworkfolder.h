#pragma once
// The private folder of one remesher run: a new directory only this user can enter, made under the
// system's temporary folder, holding every file the run exchanges with the remesher. It is removed
// with its contents when the object goes, so no run leaves files behind and no run (or other user)
// sees another's input, result or progress file.

#include <string>

class cRemesherWorkFolder
{
public:
    cRemesherWorkFolder();
    ~cRemesherWorkFolder();
    cRemesherWorkFolder(const cRemesherWorkFolder&) = delete;
    cRemesherWorkFolder& operator=(const cRemesherWorkFolder&) = delete;

    // False when the folder could not be made.
    bool IsValid() const { return !m_Path.empty(); }
    // The folder with a trailing '/'; empty when it could not be made.
    const std::wstring& GetPath() const { return m_Path; }

private:
    std::wstring m_Path;
};
