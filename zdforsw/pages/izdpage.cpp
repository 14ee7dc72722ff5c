#include "zdforsw/pages/izdpage.h"

#include "zdforsw/shell/czdforsw.h"

void IZDPage::Show(CZDForSW* addin)
{
    m_pAddin = addin;
    m_iSldWorks = ::GetSldWorks(addin);
}

void IZDPage::ReleasePage()
{
    m_iSldWorks.Release();
    m_pAddin = nullptr;
}
