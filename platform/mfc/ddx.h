#pragma once
// Dialog data exchange: moving members into controls (load) and back with validation (save). A
// field that does not parse or validate shows the standard prompt and fails the exchange (the
// dialog then stays open).
#include "platform/mfc/afxstr.h"
#include "platform/win32/windows.h"

#include <exception>

class CWnd;

// Thrown by CDataExchange::Fail once the user has been told; UpdateData catches it.
class CUserException : public std::exception
{
public:
    const char* what() const noexcept override { return "the dialog's data did not validate"; }
};

class CDataExchange
{
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    // The control of id (which the DDV calls that follow refer to); a missing control is a fault
    // in the dialog's code and throws std::logic_error.
    CWnd* PrepareCtrl(int id);
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
};

void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDX_Text(CDataExchange* pDX, int id, float& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
// BST_UNCHECKED or BST_CHECKED.
void DDX_Check(CDataExchange* pDX, int id, int& value);
// id is the first radio button of a group; value the index of the checked one, -1 for none.
void DDX_Radio(CDataExchange* pDX, int id, int& value);
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
void DDX_LBIndex(CDataExchange* pDX, int id, int& index);

// Checked on save only, against the last control exchanged.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minimum, int maximum);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minimum, UINT maximum);
void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minimum, float maximum);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minimum, double maximum);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int count);
