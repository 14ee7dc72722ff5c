/*
 * Gathers the host objects an edit call works on, each step depending on the one before, and
 * writes the true or false answers of the feature classes.
 */
#include "zdforsw/features/macrofeaturehost.h"

#include "appservices/localise.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/features/cmacrofeatures.h"

HRESULT ResolvePartController(IDispatch* app, IDispatch* modelDoc, const wchar_t* refusal, stMacroFeatureHost& out)
{
    // Clears what an earlier call left, so a failed call leaves no stale add-in or document
    // pointer.
    out = stMacroFeatureHost();
    out.application = CComQIPtr<ISldWorks>(app);
    out.model = CComQIPtr<IModelDoc2>(modelDoc);
    if (!out.application || !out.model)
        return S_FALSE;
    long type = swDocNONE;
    out.model->GetType(&type);
    // Checked before the add-in is looked up, so the user sees the message even when no controller
    // exists.
    if (type != swDocPART)
    {
        long answer = 0;
        out.application->SendMsgToUser2(CComBSTR(Localise(refusal)), swMbInformation, swMbOk, &answer);
        return S_FALSE;
    }
    out.addin = FindLoadedAddin(out.application);
    out.document = out.addin ? out.addin->FindDocument(out.model) : nullptr;
    return out.document ? S_OK : S_FALSE;
}

void SetMacroFeatureAnswer(VARIANT* retval, bool value)
{
    if (!retval)
        return;
    VariantClear(retval);
    retval->vt = VT_I2;
    retval->iVal = value ? -1 : 0;
}
