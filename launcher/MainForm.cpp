// Program entry of the launcher.
#include "AppTitle.h"
#include "ComSupport.h"
#include "uCheckComponents.h"
#include "uLocalization.h"
#include "uParams.h"

#include <windows.h>

namespace {

constexpr wchar_t MainFormCaption[] = L"Marenta";

// What the main window's creation does before its controls exist: options,
// language, title and the installation checks (which end the process when
// the installation is incomplete).
void FormCreate()
{
    TScanParams::InitParams();
    SetLanguage(TScanParams::GetLangParam());
    SetApplicationTitle(MainFormCaption);
    TChecker::CheckInstallation();
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    ScopedOleInitialize ole;
    FormCreate();
    return 0;
}
