// What NIVRAAtlas.exe carries for Windows: its manifest, its version
// information, its icon, and imports from Windows' own DLLs only.
#include "ProcessDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Inspects the built executable without running it. The manifest and icon tests map it as a data
// file and read its resources, the version test asks the version API by path, and the import test
// maps it as an image to walk its import table. The two resource helpers return an empty result
// when the resource is absent, so the caller's comparison fails.
const std::filesystem::path Program = BesideTestProgram(L"NIVRAAtlas.exe");

struct ModuleDeleter {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
using ModuleHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleDeleter>;

std::string Manifest(HMODULE image) {
  HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  if (!found) return {};
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(image, found)));
  // A resource has no terminator, so its size bounds the copy, and the copy stays valid after the
  // module is freed.
  return std::string(bytes, SizeofResource(image, found));
}

TEST(NIVRAAtlasProgram, AsksForCommonControls6AsInvokerNoDpiAwarenessGdiScalingAndLongPaths) {
  const ModuleHandle image(LoadLibraryExW(Program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(image);
  const std::string manifest = Manifest(image.get());
  for (const char* wanted :
       {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"", "level=\"asInvoker\"", ">false</dpiAware>",
        "<gdiScaling xmlns=\"http://schemas.microsoft.com/SMI/2017/WindowsSettings\">true<",
        "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true<"})
    EXPECT_NE(manifest.find(wanted), std::string::npos) << wanted;
}

TEST(NIVRAAtlasProgram, CarriesVersionInformation) {
  DWORD ignored = 0;
  // The size is 0 when there is no version information, which leaves the vector empty for the next
  // assertion to catch.
  std::vector<BYTE> info(GetFileVersionInfoSizeW(Program.c_str(), &ignored));
  ASSERT_FALSE(info.empty());
  ASSERT_TRUE(GetFileVersionInfoW(Program.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
  // Will point into info's buffer: it is not freed separately, and info must not be resized while
  // it is in use.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT size = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
  // The high word is the major version and the low word the minor, so 1.0 is 0x00010000.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
  wchar_t* productName = nullptr;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\042204E3\\ProductName",
                             reinterpret_cast<void**>(&productName), &size));
  EXPECT_STREQ(productName, L"Marenta");
}

// The sizes in the first icon group, the one Explorer shows; 0 stands for
// 256 in a group entry.
std::set<int> IconSizes(HMODULE image) {
  HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  if (!found) return {};
  const BYTE* group = static_cast<const BYTE*>(LockResource(LoadResource(image, found)));
  constexpr size_t HeaderBytes = 6;
  constexpr size_t EntryBytes = 14;
  const WORD count = *reinterpret_cast<const WORD*>(group + 4);
  std::set<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    // Width is an entry's first byte: for i = 2 it lies at 6 + 2 * 14 = 34.
    const BYTE width = group[HeaderBytes + i * EntryBytes];
    sizes.insert(width == 0 ? 256 : width);
  }
  return sizes;
}

TEST(NIVRAAtlasProgram, CarriesItsIconAt16_32_48And256Pixels) {
  const ModuleHandle image(LoadLibraryExW(Program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(image);
  // Sizes repeated at several colour depths collapse in the set, but an additional size fails the
  // comparison.
  EXPECT_EQ(IconSizes(image.get()), (std::set<int>{16, 32, 48, 256}));
}

TEST(NIVRAAtlasProgram, ImportsOnlyWindowsOwnDlls) {
  // Mapping as an image puts sections at their virtual addresses, so base plus a relative address
  // is a valid pointer below; the program's own imports are not loaded.
  const ModuleHandle image(LoadLibraryExW(Program.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES));
  ASSERT_TRUE(image);
  const auto base = reinterpret_cast<const BYTE*>(image.get());
  const auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  ASSERT_NE(imports.VirtualAddress, 0u);

  wchar_t systemDirectory[MAX_PATH];
  GetSystemDirectoryW(systemDirectory, MAX_PATH);
  // A descriptor whose Name is 0 ends the table.
  for (auto entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name;
       ++entry) {
    const std::string dll = reinterpret_cast<const char*>(base + entry->Name);
    const std::filesystem::path inSystem = std::filesystem::path(systemDirectory) / dll;
    EXPECT_TRUE(std::filesystem::exists(inSystem)) << dll << " is not one of Windows' own DLLs";
  }
}

}  // namespace
