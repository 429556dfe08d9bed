// The option scan over arguments already split; uParamsCommandLine.cpp takes
// them from the platform's command line.
#include "uParams.h"

#include <algorithm>
#include <string_view>

// Released at program exit, also after the halt of a failed installation check.
std::unique_ptr<TScanParams> ScanParams;

namespace {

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

// A failed assertion names the unit and the line of the accessor that
// failed (see the accessors below).
void AssertParamsExist(int line)
{
    if (!ScanParams)
        throw EAssertionFailed("uParams", line);
}

} // namespace

void TScanParams::ScanArguments(const std::vector<std::string>& arguments)
{
    MapXParam = OptionValue(arguments, "/MapX");
    NameParam = OptionValue(arguments, "/Name");
    AtlasDirParam = OptionValue(arguments, "/AtlasDir");
    LangParam = OptionValue(arguments, "/Lang");
}

// The accessors return copies of the holder's values, which never change
// after the scan. Each first asserts that the holder exists, that is, that
// InitParams has run. The line each one reports is part of the error report,
// so whatever changes the length of the code above moves them: keep the four
// accessors on lines 57, 63, 69 and 75.
//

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
