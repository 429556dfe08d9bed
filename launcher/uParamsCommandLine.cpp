// The options from the platform's command line.
#include "uParams.h"

#include "TextConversion.h"

#include <windows.h>
#include <shellapi.h>

namespace {

// The program's arguments without its own path, as UTF-8.
std::vector<std::string> SplitArguments(const wchar_t* commandLine)
{
    int count = 0;
    std::unique_ptr<LPWSTR, decltype(&LocalFree)> argv(CommandLineToArgvW(commandLine, &count), &LocalFree);
    std::vector<std::string> arguments;
    for (int i = 1; argv && i < count; ++i)
        arguments.push_back(Utf8FromWide(argv.get()[i]));
    return arguments;
}

} // namespace

void TScanParams::InitParams()
{
    InitParams(GetCommandLineW());
}

void TScanParams::InitParams(const wchar_t* commandLine)
{
    ScanParams = std::make_unique<TScanParams>();
    ScanParams->ScanCommandLine(commandLine);
}

void TScanParams::ScanCommandLine(const wchar_t* commandLine)
{
    ScanArguments(SplitArguments(commandLine));
}
