#pragma once
// What the Settings dialog and its command need of the host's active document: whether there is
// one, the scene of its document controller, its redraw, the OpenGL report of the controller's
// view object for the active view, and the point budget of its point clouds. The add-in object
// answers it from the host and its document map; tests give a fake.
#include <cstdint>
#include <string>

class cScene;

class ISettingsDocumentAccess
{
public:
    virtual ~ISettingsDocumentAccess() = default;

    virtual bool HasActiveDocument() = 0;
    // The active document's scene when a document controller has that document; else null. Not
    // owned.
    virtual cScene* GetActiveScene() = 0;
    // Redraws the active document's graphics; nothing without one.
    virtual void RedrawActiveDocument() = 0;
    // Starts OpenGL on the view object of the active view and ends it again, with the report it
    // wrote (the pixel format, or what failed); false without a controller or view object.
    virtual bool ReportActiveViewOpenGL(std::wstring& report) = 0;
    // Gives the point clouds of the active document the new budget; nothing without one.
    virtual void SetActivePointCloudsBudget(std::uint32_t budget) = 0;
};
