#pragma once
// The headless MFC in one header: strings, the application, windows, dialogs and their controls,
// data exchange, message boxes, the common dialogs, files, threads and the module state.
#include "platform/mfc/afxstr.h"
#include "platform/mfc/answerscript.h"
#include "platform/mfc/cdialog.h"
#include "platform/mfc/cfile.h"
#include "platform/mfc/commondialogs.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/cwinapp.h"
#include "platform/mfc/cwnd.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/messagebox.h"
#include "platform/mfc/modulestate.h"
#include "platform/mfc/resources.h"
#include "platform/mfc/winthread.h"
