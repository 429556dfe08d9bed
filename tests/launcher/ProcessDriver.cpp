#include "ProcessDriver.h"

#include <set>
#include <thread>

namespace {

constexpr int MessageBoxTextControl = 0xFFFF;

std::wstring WindowText(HWND window)
{
    wchar_t text[2048];
    const int length = GetWindowTextW(window, text, ARRAYSIZE(text));
    return std::wstring(text, static_cast<size_t>(length));
}

std::wstring ClassName(HWND window)
{
    wchar_t name[256];
    const int length = GetClassNameW(window, name, ARRAYSIZE(name));
    return std::wstring(name, static_cast<size_t>(length));
}

struct BoxSearch {
    DWORD processId;
    const std::set<HWND>* answered;
    HWND found = nullptr;
};

BOOL CALLBACK FindMessageBox(HWND window, LPARAM search)
{
    auto& wanted = *reinterpret_cast<BoxSearch*>(search);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != wanted.processId || !IsWindowVisible(window) || ClassName(window) != L"#32770" ||
        wanted.answered->contains(window))
        return TRUE;
    wanted.found = window;
    return FALSE;
}

BOOL CALLBACK CollectButton(HWND child, LPARAM buttons)
{
    if (ClassName(child) == L"Button" && IsWindowVisible(child))
        reinterpret_cast<std::vector<HWND>*>(buttons)->push_back(child);
    return TRUE;
}

SeenMessageBox AnswerWithOk(HWND box)
{
    SeenMessageBox seen{WindowText(box), WindowText(GetDlgItem(box, MessageBoxTextControl)), {}};
    std::vector<HWND> buttons;
    EnumChildWindows(box, CollectButton, reinterpret_cast<LPARAM>(&buttons));
    for (HWND button : buttons)
        seen.buttons.push_back(WindowText(button));
    if (buttons.size() == 1)
        PostMessageW(buttons.front(), BM_CLICK, 0, 0);
    else
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    return seen;
}

struct ProcessHandles {
    PROCESS_INFORMATION info{};
    ~ProcessHandles()
    {
        if (info.hThread)
            CloseHandle(info.hThread);
        if (info.hProcess)
            CloseHandle(info.hProcess);
    }
};

} // namespace

std::filesystem::path BesideTestProgram(const std::wstring& fileName)
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path() / fileName;
}

ProgramRun RunAnsweringMessageBoxes(const std::filesystem::path& program, const std::wstring& arguments,
                                    std::chrono::milliseconds timeLimit)
{
    std::wstring commandLine = L"\"" + program.wstring() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ProcessHandles process;
    ProgramRun run;
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process.info))
        return run;

    std::set<HWND> answered;
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    while (WaitForSingleObject(process.info.hProcess, 20) == WAIT_TIMEOUT) {
        if (std::chrono::steady_clock::now() > deadline) {
            TerminateProcess(process.info.hProcess, 1);
            WaitForSingleObject(process.info.hProcess, INFINITE);
            return run;
        }
        BoxSearch search{process.info.dwProcessId, &answered};
        EnumWindows(FindMessageBox, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            answered.insert(search.found);
            run.boxes.push_back(AnswerWithOk(search.found));
        }
    }
    run.finished = true;
    GetExitCodeProcess(process.info.hProcess, &run.exitCode);
    return run;
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const wchar_t* name, const std::wstring& value) : name_(name)
{
    SetEnvironmentVariableW(name, value.c_str());
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    SetEnvironmentVariableW(name_, nullptr);
}
