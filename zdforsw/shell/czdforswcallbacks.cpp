// The callbacks of IZDForSW whose commands the add-in does not offer yet: a command does nothing,
// an enable-state callback shows its command disabled (0), a file-open handler ignores the path.
// Each method leaves this list when its command is built.
#include "zdforsw/shell/czdforsw.h"

#define ZDFORSW_PENDING_COMMAND(name, dispid)                                                                          \
    HRESULT CZDForSW::name() { return S_OK; }
#define ZDFORSW_PENDING_STATE(name, dispid)                                                                            \
    HRESULT CZDForSW::name(long* status)                                                                               \
    {                                                                                                                  \
        if (status)                                                                                                    \
            *status = 0;                                                                                               \
        return S_OK;                                                                                                   \
    }
#define ZDFORSW_PENDING_FILE(name, dispid)                                                                             \
    HRESULT CZDForSW::name(BSTR) { return S_OK; }

ZDFORSW_METHODS(ZDFORSW_PENDING_COMMAND, ZDFORSW_PENDING_STATE, ZDFORSW_PENDING_FILE)
