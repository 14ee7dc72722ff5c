/*
 * Builds the type library description once, from the table that ComClasses returns, and shares it
 * with all callers. Each table entry becomes one interface description with its IID, name and
 * help; the two functions above the builder add the methods, chosen by IID.
 */
#include "zdforsw/shell/zdforswtypelib.h"

#include "zdforsw/common/zdforswlib.h"
#include "zdforsw/shell/comclasses.h"

namespace
{

void DescribeAddIn(cInterfaceDescription& d)
{
// ZDFORSW_METHODS applies one of these three macros to each entry. The stringised name and the
// member pointer come from the same token, so they cannot drift apart. The state and file forms
// also name their parameter "status".
#define ZDFORSW_DESCRIBE_COMMAND(name, dispid) d.Method(dispid, L## #name, &IZDForSW::name);
#define ZDFORSW_DESCRIBE_STATE(name, dispid) d.Method(dispid, L## #name, &IZDForSW::name, {{L"status"}});
#define ZDFORSW_DESCRIBE_FILE(name, dispid) d.Method(dispid, L## #name, &IZDForSW::name, {{L"status"}});
    ZDFORSW_METHODS(ZDFORSW_DESCRIBE_COMMAND, ZDFORSW_DESCRIBE_STATE, ZDFORSW_DESCRIBE_FILE)
#undef ZDFORSW_DESCRIBE_COMMAND
#undef ZDFORSW_DESCRIBE_STATE
#undef ZDFORSW_DESCRIBE_FILE
}

void DescribeBitmapHandler(cInterfaceDescription& d)
{
    d.Method(1, L"CreateBitmapFileFromResource", &IBitmapHandler::CreateBitmapFileFromResource,
             {{L"resID"}, {L"Scale"}, {L"retval"}})
        .Method(2, L"Dispose", &IBitmapHandler::Dispose);
}

} // namespace

std::shared_ptr<const stTypeLibDescription> ZDForSWTypeLibrary()
{
    // The lambda runs on the first call only, and the language makes that initialisation
    // thread-safe.
    static const std::shared_ptr<const stTypeLibDescription> library = [] {
        auto made = std::make_shared<stTypeLibDescription>();
        made->libid = LIBID_ZDForSWLib;
        made->major = 1;
        made->minor = 0;
        made->name = L"ZDForSWLib";
        made->help = L"ZDForSW 1.0 Type Library";
        for (const stComClass& entry : ComClasses())
        {
            auto d = std::make_shared<cInterfaceDescription>(*entry.iid, entry.interfaceName);
            d->Help(entry.interfaceHelp);
            // An interface with any other IID is listed without methods.
            if (*entry.iid == IID_IZDForSW)
                DescribeAddIn(*d);
            else if (*entry.iid == IID_IBitmapHandler)
                DescribeBitmapHandler(*d);
            made->interfaces.push_back(std::move(d));
        }
        return std::shared_ptr<const stTypeLibDescription>(std::move(made));
    }();
    return library;
}
