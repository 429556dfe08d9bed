#pragma once
// The launcher's four command-line options, read once at start.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Raised when an accessor is used before InitParams; names the unit and the
// source line of the failed assertion.
class EAssertionFailed : public std::logic_error {
public:
    EAssertionFailed(const char* unitName, int lineNumber)
        : std::logic_error("Assertion failure (" + std::string(unitName) + ", line " + std::to_string(lineNumber) + ")"),
          unitName_(unitName), lineNumber_(lineNumber)
    {
    }

    std::string Message() const { return "Assertion failure"; }
    std::string UnitName() const { return unitName_; }
    int LineNumber() const { return lineNumber_; }

private:
    std::string unitName_;
    int lineNumber_;
};

// Option values exactly as given (UTF-8), empty when the option is absent.
class TScanParams {
public:
    // Creates ScanParams from the process's command line.
    static void InitParams();
    // The same from a given command line, split as the platform splits it.
    static void InitParams(const wchar_t* commandLine);

    void ScanCommandLine(const wchar_t* commandLine);
    // The four values from arguments already split (UTF-8, without the
    // program's own path).
    void ScanArguments(const std::vector<std::string>& arguments);

    static std::string GetLangParam();
    static std::string GetMapXParam();
    static std::string GetNameParam();
    static std::string GetAtlasDirParam();

private:
    std::string NameParam;
    std::string MapXParam;
    std::string AtlasDirParam;
    std::string LangParam;
};

// Null until InitParams; released when the program ends.
extern std::unique_ptr<TScanParams> ScanParams;
