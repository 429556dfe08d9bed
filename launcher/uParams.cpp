#include "uParams.h"

#include "TextConversion.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <string_view>
#include <vector>

// Released at program exit, also after the halt of a failed installation check.
std::unique_ptr<TScanParams> ScanParams;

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

bool SameAsciiText(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

// The value after the first "=" of the first argument named `name`.
std::string OptionValue(const std::vector<std::string>& arguments, std::string_view name)
{
    for (const std::string& argument : arguments) {
        const size_t equals = argument.find('=');
        if (equals != std::string::npos && SameAsciiText(std::string_view(argument).substr(0, equals), name))
            return argument.substr(equals + 1);
    }
    return {};
}

// A failed assertion reports the unit and the line of the accessor: 57, 63,
// 69 and 75 below. The numbers are part of the error report; keep them.
void AssertParamsExist(int line)
{
    if (!ScanParams)
        throw EAssertionFailed("uParams", line);
}

} // namespace

std::string TScanParams::GetLangParam()
{
    AssertParamsExist(__LINE__);
    return ScanParams->LangParam;
}

std::string TScanParams::GetMapXParam()
{
    AssertParamsExist(__LINE__);
    return ScanParams->MapXParam;
}

std::string TScanParams::GetNameParam()
{
    AssertParamsExist(__LINE__);
    return ScanParams->NameParam;
}

std::string TScanParams::GetAtlasDirParam()
{
    AssertParamsExist(__LINE__);
    return ScanParams->AtlasDirParam;
}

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
    const std::vector<std::string> arguments = SplitArguments(commandLine);
    MapXParam = OptionValue(arguments, "/MapX");
    NameParam = OptionValue(arguments, "/Name");
    AtlasDirParam = OptionValue(arguments, "/AtlasDir");
    LangParam = OptionValue(arguments, "/Lang");
}
