#pragma once
// Checks every plug-in's tests make of the built DLL itself.
#include "tests/host/pe_image.h"
#include "host/standin_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace standin {

inline const std::vector<std::string> kStandardExports{
    "_nbEditAction", "_nbExecAction", "_nbInitPlugIn", "_nbMessage", "_nbRegisterPlugIn"};

// Exactly these names, no decorated or undecorated duplicates, each leading into the image's
// code (a function the .def file names that link-time optimisation dropped is exported at
// the image's base).
inline void ExpectExactExports(HMODULE module, std::vector<std::string> expected) {
    std::vector<std::string> names = ExportedNames(module);
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    constexpr DWORD kExecutable =
        PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    for (const std::string& name : names) {
        const auto address = reinterpret_cast<void*>(GetProcAddress(module, name.c_str()));
        MEMORY_BASIC_INFORMATION memory{};
        ASSERT_NE(VirtualQuery(address, &memory, sizeof memory), 0u) << name;
        EXPECT_NE(address, static_cast<void*>(module)) << name;
        EXPECT_EQ(memory.AllocationBase, static_cast<void*>(module)) << name;
        EXPECT_NE(memory.Protect & kExecutable, 0u) << name << " is not in code";
    }
}

// Common Controls 6, DPI awareness and the supported systems from Vista to Windows 10.
inline void ExpectApplicationManifest(HMODULE module) {
    const auto manifest = ManifestResource(module, 1);
    ASSERT_TRUE(manifest.has_value()) << "no RT_MANIFEST resource with id 1";
    const char* const required[] = {
        "name=\"Microsoft.Windows.Common-Controls\"",
        "version=\"6.0.0.0\"",
        "<dpiAware",
        "<dpiAwareness",
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}", // Vista
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // 10
    };
    for (const char* text : required) {
        EXPECT_NE(manifest->find(text), std::string::npos) << "manifest lacks " << text;
    }
}

// A version resource with the project's version as file and product version, the file's own
// name and a description.
inline void ExpectVersionResource(HMODULE module) {
    const auto version = ReadVersionResource(module);
    ASSERT_TRUE(version.has_value()) << "no version resource";
    EXPECT_EQ(version->fileVersion, kProjectVersion);
    EXPECT_EQ(version->productVersion, kProjectVersion);
    EXPECT_EQ(version->strings.at(L"FileVersion"), kProjectVersionText);
    EXPECT_EQ(version->strings.at(L"ProductVersion"), kProjectVersionText);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    std::wstring file(path);
    file = file.substr(file.find_last_of(L"\\/") + 1);
    EXPECT_EQ(_wcsicmp(version->strings.at(L"OriginalFilename").c_str(), file.c_str()), 0);
    EXPECT_FALSE(version->strings.at(L"FileDescription").empty());
    EXPECT_FALSE(version->strings.at(L"ProductName").empty());
}

inline void ExpectOnlySystemImports(HMODULE module) {
    std::string offender;
    EXPECT_TRUE(ImportsOnlySystemLibraries(module, &offender)) << "imports " << offender;
}

// One AddAction call as a deliverable's action table gives it; ids run from 1.
// The checks every deliverable's image gets: exact exports, manifest, version, system imports.
inline void ExpectPluginImage(HMODULE module,
                              const std::vector<std::string>& exports = kStandardExports) {
    ExpectExactExports(module, exports);
    ExpectApplicationManifest(module);
    ExpectVersionResource(module);
    ExpectOnlySystemImports(module);
}

struct ExpectedAction {
    const wchar_t* name;
    const wchar_t* hint;
    int32_t fourthValue;
    int32_t parameterCount;
};

// The AddAction calls of one registration, in id order, each with the fifth value -1.
inline void ExpectRegisteredActions(const std::vector<RegisteredAction>& actions,
                                    std::span<const ExpectedAction> expected) {
    ASSERT_EQ(actions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const RegisteredAction& action = actions[i];
        EXPECT_EQ(action.id, static_cast<int32_t>(i + 1));
        EXPECT_EQ(action.name, expected[i].name);
        EXPECT_EQ(action.hint, expected[i].hint);
        EXPECT_EQ(action.fourthValue, expected[i].fourthValue) << expected[i].name;
        EXPECT_EQ(action.fifthValue, -1);
        EXPECT_EQ(action.parameterCount, expected[i].parameterCount) << expected[i].name;
    }
}

} // namespace standin
