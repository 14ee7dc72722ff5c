#include "platform/mfc/cdialog.h"

#include "platform/mfc/answerscript.h"
#include "platform/mfc/controlnames.h"
#include "platform/mfc/ddx.h"
#include "platform/win32/messages.h"
#include "platform/win32/textconvert.h"
#include "platform/win32/thread.h"

namespace
{

std::unique_ptr<CControl> MakeControl(eControlKind kind)
{
    switch (kind)
    {
    case eControlKind::Static:
        return std::make_unique<CStatic>();
    case eControlKind::Edit:
        return std::make_unique<CEdit>();
    case eControlKind::PushButton:
    case eControlKind::CheckBox:
    case eControlKind::RadioButton:
        return std::make_unique<CButton>();
    case eControlKind::ComboBox:
        return std::make_unique<CComboBox>();
    case eControlKind::ListBox:
        return std::make_unique<CListBox>();
    case eControlKind::Progress:
        return std::make_unique<CProgressCtrl>();
    }
    return std::make_unique<CStatic>();
}

} // namespace

CDialog::~CDialog()
{
    ReportProgressGone();
    // The template's controls go before the dialog leaves, so none outlives it as a child.
    m_templateControls.clear();
}

bool CDialog::Build(CWnd* parent)
{
    const stDialogTemplate* dialog = cResourceTables::Instance().FindDialog(m_templateId);
    if (dialog == nullptr || m_hWnd != nullptr)
        return false;
    m_owner = parent;
    CreateWindowState(nullptr, 0, dialog->caption);
    m_templateControls.clear();
    for (const stControlTemplate& control : dialog->controls)
    {
        std::unique_ptr<CControl> window = MakeControl(control.kind);
        window->CreateWindowState(this, control.id, control.text);
        window->InitFromTemplate(control);
        window->ShowWindow(SW_SHOW);
        m_templateControls.push_back(std::move(window));
    }
    m_ended = false;
    m_result = 0;
    return true;
}

INT_PTR CDialog::DoModal()
{
    if (!Build(m_owner))
        return -1;
    // Whatever ends the run (an unscripted prompt included), the dialog does not stay behind.
    struct stDestroyOnExit
    {
        CDialog& dialog;
        ~stDestroyOnExit() { dialog.DestroyWindow(); }
    } destroyOnExit{*this};

    OnInitDialog();
    if (!m_ended)
        ShowWindow(SW_SHOW);
    while (!m_ended)
    {
        stPrompt prompt;
        prompt.kind = ePromptKind::Dialog;
        prompt.templateId = m_templateId;
        CString caption;
        GetWindowText(caption);
        prompt.title = caption.str();
        prompt.texts = ShownTexts();
        const stAnswer answer = RequireAnswer(prompt);
        ApplyAnswer(answer, prompt);
        if (answer.doubleClicked != 0)
            Notify(answer.doubleClicked, LBN_DBLCLK);
        else
            OnCommand(answer.button);
    }
    return m_result;
}

std::vector<std::wstring> CDialog::ShownTexts() const
{
    std::vector<std::wstring> texts;
    for (const CWnd* child : Children())
    {
        // An owner-drawn control paints itself; its text is never shown.
        const CControl* control = dynamic_cast<const CControl*>(child);
        CString text;
        child->GetWindowText(text);
        if (child->IsWindowVisible() && !text.IsEmpty() && !(control && control->IsOwnerDraw()))
            texts.push_back(text.str());
    }
    return texts;
}

void CDialog::ApplyAnswer(const stAnswer& answer, const stPrompt& prompt)
{
    const auto refuse = [&prompt](const std::wstring& why) {
        stPrompt refused = prompt;
        refused.text = why;
        throw cUnscriptedPrompt(refused);
    };
    const auto set = [&](CWnd* control, const std::wstring& value) {
        const int id = control->GetDlgCtrlID();
        const CItemList* list = dynamic_cast<const CItemList*>(control);
        const int selection = list != nullptr ? list->GetCurSel() : -1;
        if (!control->IsWindowEnabled() || !control->SetScriptedValue(value))
            refuse(L"control " + std::to_wstring(id) + L" cannot take \"" + value + L"\"");
        if (list != nullptr && list->GetCurSel() != selection)
            Notify(id, LBN_SELCHANGE);
    };
    for (const auto& [id, value] : answer.controls)
    {
        CWnd* control = GetDlgItem(id);
        if (control == nullptr)
            refuse(L"the dialog has no control " + std::to_wstring(id));
        set(control, value);
    }
    for (const auto& [name, value] : answer.namedControls)
    {
        std::string error;
        CWnd* control = FindDialogControl(*this, name, error);
        if (control == nullptr)
            refuse(Utf8ToWide(error));
        set(control, value);
    }
    if (answer.doubleClicked != 0)
    {
        const CWnd* list = GetDlgItem(answer.doubleClicked);
        if (dynamic_cast<const CListBox*>(list) == nullptr || !list->IsWindowEnabled())
            refuse(L"the dialog has no enabled list box " + std::to_wstring(answer.doubleClicked));
    }
    else if (answer.button != IDOK && answer.button != IDCANCEL)
    {
        const CWnd* button = GetDlgItem(answer.button);
        if (dynamic_cast<const CButton*>(button) == nullptr || !button->IsWindowEnabled())
            refuse(L"the dialog has no enabled button " + std::to_wstring(answer.button));
    }
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_templateId = templateId;
    m_modeless = true;
    if (!Build(parent))
        return FALSE;
    m_pressOffered = false;
    OnInitDialog();
    return TRUE;
}

void CDialog::OfferCancelPress()
{
    const CWnd* cancel = GetDlgItem(IDCANCEL);
    if (m_pressOffered || !IsWindowVisible() || dynamic_cast<const CButton*>(cancel) == nullptr ||
        !cancel->IsWindowVisible())
        return;
    m_pressOffered = true;
    stPrompt prompt;
    prompt.kind = ePromptKind::Modeless;
    prompt.templateId = m_templateId;
    CString caption;
    GetWindowText(caption);
    prompt.title = caption.GetString();
    if (const std::optional<stAnswer> press = OfferModelessPrompt(prompt))
        PostMessageLater(GetCurrentThreadId(), m_hWnd, static_cast<DWORD>(press->pressAfterMs), WM_COMMAND,
                         static_cast<WPARAM>(press->button), 0);
}

BOOL CDialog::DestroyWindow()
{
    // PostNcDestroy may delete the dialog: nothing of it is touched after the base's call.
    ReportProgressGone();
    m_modeless = false;
    return CWnd::DestroyWindow();
}

void CDialog::OnShownChange()
{
    if (!m_modeless)
        return;
    if (!IsWindowVisible())
    {
        ReportProgressGone();
        return;
    }
    OfferCancelPress();
    stProgressView view;
    CString caption;
    GetWindowText(caption);
    view.title = caption.GetString();
    for (const CWnd* child : Children())
    {
        CString text;
        child->GetWindowText(text);
        if (dynamic_cast<const CStatic*>(child) != nullptr && child->IsWindowVisible() && !text.IsEmpty())
            view.texts.push_back(text.str());
    }
    m_progressShown = true;
    ReportProgressShown(this, view);
}

void CDialog::ReportProgressGone()
{
    if (!m_progressShown)
        return;
    m_progressShown = false;
    ReportProgressClosed(this);
}

void CDialog::TakeCommand(const MSG& message)
{
    const int id = static_cast<int>(message.wParam & 0xFFFF);
    const CWnd* button = GetDlgItem(id);
    if (button != nullptr && (!button->IsWindowVisible() || !button->IsWindowEnabled()))
    {
        constexpr DWORD kLookAgain = 10;
        PostMessageLater(GetCurrentThreadId(), m_hWnd, kLookAgain, WM_COMMAND, message.wParam, message.lParam);
        return;
    }
    OnCommand(id);
}

BOOL IsDialogMessageW(HWND dialog, MSG* message)
{
    if (dialog == nullptr || message == nullptr || message->hwnd != dialog || message->message != WM_COMMAND)
        return FALSE;
    auto* window = dynamic_cast<CDialog*>(CWnd::FromHandle(dialog));
    if (window == nullptr)
        return FALSE;
    window->TakeCommand(*message);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    try
    {
        DoDataExchange(&exchange);
    }
    catch (const CUserException&)
    {
        return FALSE;
    }
    return TRUE;
}

void CDialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
    ShowWindow(SW_HIDE);
}

void CDialog::AddCommandHandler(int id, std::function<void()> handler) { m_commands[id] = std::move(handler); }

void CDialog::AddNotifyHandler(int id, UINT code, std::function<void()> handler)
{
    m_notifications[{id, code}] = std::move(handler);
}

void CDialog::Notify(int id, UINT code)
{
    if (const auto it = m_notifications.find({id, code}); it != m_notifications.end())
        it->second();
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(int id)
{
    const auto it = m_commands.find(id);
    if (it != m_commands.end())
    {
        it->second();
        return TRUE;
    }
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
    else
        return FALSE;
    return TRUE;
}
