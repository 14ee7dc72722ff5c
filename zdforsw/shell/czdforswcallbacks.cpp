// The callbacks of IZDForSW whose commands the add-in does not offer yet: a command does nothing,
// an enable-state callback shows its command disabled (0), a file-open handler ignores the path.
// They are weak definitions: the definition of a built command, in its own source, takes the
// place of its stand-in when the module is linked.
#include "zdforsw/shell/czdforsw.h"

#define ZDFORSW_PENDING_COMMAND(name, dispid)                                                                          \
    __attribute__((weak)) HRESULT CZDForSW::name() { return S_OK; }
#define ZDFORSW_PENDING_STATE(name, dispid)                                                                            \
    __attribute__((weak)) HRESULT CZDForSW::name(long* status)                                                         \
    {                                                                                                                  \
        if (status)                                                                                                    \
            *status = 0;                                                                                               \
        return S_OK;                                                                                                   \
    }
#define ZDFORSW_PENDING_FILE(name, dispid)                                                                             \
    __attribute__((weak)) HRESULT CZDForSW::name(BSTR) { return S_OK; }

ZDFORSW_METHODS(ZDFORSW_PENDING_COMMAND, ZDFORSW_PENDING_STATE, ZDFORSW_PENDING_FILE)
