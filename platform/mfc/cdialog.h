#pragma once
// CDialog: a dialog built from its template's control list, with its real initialisation, data
// exchange and handlers, and no screen.
//
// DoModal runs OnInitDialog, shows (and so paints) the dialog, then takes answers from the answer
// script until the dialog ends: each answer sets its control values and presses its button
// (OnCommand); a scripted value that changes a list's or combo box's selection sends its
// selection-change notification first. A press that does not end the dialog (a failed validation, a button that only
// updates the dialog) takes the next answer; a dialog the script has no more answers for fails
// with cUnscriptedPrompt. A template id without a template gives -1, as on Windows.
//
// Create makes a modeless dialog: OnInitDialog runs, the dialog stays hidden until ShowWindow and
// lives until DestroyWindow (PostNcDestroy is where a self-owned dialog deletes itself). A script
// answer meant for a modeless prompt, next in the queue when the dialog first shows with its
// Cancel button (IDCANCEL) shown, is the user's press of that button once its delay has passed: a
// WM_COMMAND that the dialog's thread finds among its messages and hands to IsDialogMessageW. A
// dialog that never shows a Cancel button leaves the answer to others. While shown, a modeless dialog is a progress display
// to the progress watch (progresswatch.h): its caption and its shown static texts, reported as
// they change, and its going when it is hidden or destroyed.
#include "platform/mfc/answerscript.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/cwnd.h"
#include "platform/mfc/progresswatch.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using INT_PTR = std::intptr_t;
class CDataExchange;

class CDialog : public CWnd
{
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_templateId(templateId), m_owner(parent) {}
    ~CDialog() override;

    virtual INT_PTR DoModal();
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL DestroyWindow() override;

    // Moves data between the controls and the members (DoDataExchange); FALSE, with the dialog's
    // prompt shown, when a field does not validate.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void EndDialog(int result);
    UINT GetTemplateId() const { return m_templateId; }

    // The handler of a button's click (other than IDOK and IDCANCEL).
    void AddCommandHandler(int id, std::function<void()> handler);
    // The handler of a control's notification code (LBN_SELCHANGE, CBN_SELCHANGE, LBN_DBLCLK).
    void AddNotifyHandler(int id, UINT code, std::function<void()> handler);
    // Runs the control's handler of the code, if it has one.
    void Notify(int id, UINT code);
    // A button's WM_COMMAND for this dialog pressed (see IsDialogMessageW); a button still hidden
    // or disabled is pressed a little later, as a user waits for it.
    void TakeCommand(const MSG& message);

protected:
    // The base moves the members into the controls and answers TRUE.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange*) {}
    // The base validates the fields and ends with IDOK when they hold.
    virtual void OnOK();
    virtual void OnCancel();
    // A button press: IDOK, IDCANCEL, then the handlers added. TRUE when something handled it.
    virtual BOOL OnCommand(int id);
    void OnShownChange() override;

private:
    bool Build(CWnd* parent);
    void ApplyAnswer(const stAnswer& answer, const stPrompt& prompt);
    // The texts of the shown controls, in the order they were made.
    std::vector<std::wstring> ShownTexts() const;
    // Tells the progress watch that the dialog shown to it has gone.
    void ReportProgressGone();
    // Once per Create: when the dialog and its Cancel button both show, the script's press of it.
    void OfferCancelPress();

    UINT m_templateId = 0;
    CWnd* m_owner = nullptr;
    bool m_modeless = false;
    // Reported to the progress watch as shown, and not yet as gone.
    bool m_progressShown = false;
    bool m_pressOffered = false;
    bool m_ended = false;
    int m_result = 0;
    std::vector<std::unique_ptr<CWnd>> m_templateControls;
    std::map<int, std::function<void()>> m_commands;
    std::map<std::pair<int, UINT>, std::function<void()>> m_notifications;
};

// TRUE when the message was the dialog's (a button's WM_COMMAND) and the dialog took it.
BOOL IsDialogMessageW(HWND dialog, MSG* message);
