/*
 * Holds one process-wide title; the returned reference shows later changes too.
 */
#include "AppTitle.h"

namespace {
std::wstring ApplicationTitle;
}

void SetApplicationTitle(const std::wstring& title)
{
    ApplicationTitle = title;
}

const std::wstring& GetApplicationTitle()
{
    return ApplicationTitle;
}
