// The options from the platform's command line.
#include "uParams.h"

#include "CommandLine.h"
#include "TextConversion.h"

#include <windows.h>

namespace {

// The program's arguments without its own path, as UTF-8.
std::vector<std::string> SplitArguments(const wchar_t* commandLine)
{
    std::vector<std::string> arguments = SplitCommandLine(Utf8FromWide(commandLine));
    if (!arguments.empty())
        arguments.erase(arguments.begin());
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
