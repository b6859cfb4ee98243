#include "config/system_checks.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "config/runtime_checks.h"
#include "config_test_support.h"

namespace orva {
namespace {

constexpr wchar_t kTestKey[] = L"SOFTWARE\\OrvaTest\\Checks";

// The test prefix is 64-bit Windows 10 and this program is 32-bit. ORVA_EXPECTED_WINDOWS names
// another version when the run makes this program see one (config_tests_win7: "7").
TEST(SystemChecks, BitnessAndWindowsVersionOfThePrefix) {
    const char* expectedName = std::getenv("ORVA_EXPECTED_WINDOWS");
    const std::wstring needed = Utf8ToWide(expectedName != nullptr ? expectedName : "10");
    EXPECT_TRUE(IsWow64());
    EXPECT_TRUE(IsWindowsVersionOrGreater(6, 1, 0));
    EXPECT_TRUE(IsWindowsVersionOrGreater(0, 0, 0));
    EXPECT_FALSE(IsWindowsVersionOrGreater(99, 0, 0));

    OSVERSIONINFOEXW real = {};
    real.dwOSVersionInfoSize = sizeof(real);
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll"), "RtlGetVersion")));
    ASSERT_NE(rtlGetVersion, nullptr);
    rtlGetVersion(&real);
    const DWORD version = real.dwMajorVersion * 100 + real.dwMinorVersion;
    const wchar_t* expected = version >= 1000 ? L"10" : version >= 603 ? L"8.1" : version >= 602 ? L"8" : L"7";
    EXPECT_EQ(CurrentOsName(), expected) << "Windows " << real.dwMajorVersion << "." << real.dwMinorVersion;
    EXPECT_EQ(CurrentOsName(), needed) << "the Windows version this run needs";
    EXPECT_EQ(IsWindowsVersionOrGreater(10, 0, 0), needed == L"10");
    // No service pack 99 of the version itself.
    EXPECT_FALSE(IsWindowsVersionOrGreater(static_cast<WORD>(real.dwMajorVersion), static_cast<WORD>(real.dwMinorVersion), 99));
}

TEST(CheckRegistryVersion, VersionTextsOfTheRealRegistry) {
    const struct {
        const wchar_t* stored;  // null: no "Version" value
        const wchar_t* minimum;
        bool atLeast;
    } cases[] = {
        {L"v14.29.30133", L"14.29.30133.0", true},  // "v" dropped, ".0" added to three parts
        {L"14.29.30133", L"14.29.30133.0", true},
        {L"V14.29.30133", L"14.0", false},          // only a lower-case v is dropped; "V14" reads as 0
        {L"v14.20", L"14.20.27508", false},         // two parts get nothing added
        {L"v14.29.30133.5", L"14.29.30133.6", false},
        {L"vv14.29.30133", L"1.0", false},
        {L"", L"0", true},
        {nullptr, L"0", false},
    };
    for (const auto& c : cases) {
        test::TestMachineKey key(kTestKey);
        if (c.stored != nullptr) key.SetString(L"Version", c.stored);
        EXPECT_EQ(CheckRegistryVersion(kTestKey, c.minimum, true), c.atLeast)
            << (c.stored ? WideToUtf8(c.stored) : "no value") << " against " << WideToUtf8(c.minimum);
    }
}

TEST(CheckRegistryVersion, MissingKeyAndWrongTypeAreMissingAndLogged) {
    test::LogCapture log;
    EXPECT_FALSE(CheckRegistryVersion(L"SOFTWARE\\OrvaTest\\NoSuchRuntime", L"1.0", false));
    EXPECT_TRUE(log.Has(L"Info", L"VC Redist Reg check: reg:SOFTWARE\\OrvaTest\\NoSuchRuntime, x86:0, ret: 0"));

    test::TestMachineKey key(kTestKey);
    key.SetDword(L"Version", 14);
    EXPECT_FALSE(CheckRegistryVersion(kTestKey, L"1.0", true));
    key.SetString(L"Version", L"v14.29.30133");
    EXPECT_TRUE(CheckRegistryVersion(kTestKey, L"14.29", true));
    EXPECT_TRUE(log.Has(L"Info", L"VC Redist Reg check: reg:SOFTWARE\\OrvaTest\\Checks, x86:1, ret: 1"));
}

TEST(CheckDotNetRelease, ReleaseNumberAgainstMinimum) {
    const struct {
        bool keyExists;
        bool dword;  // false: "Release" stored as text
        DWORD release;
        const wchar_t* minimum;
        bool atLeast;
    } cases[] = {
        {true, true, 528040, L"528040", true},
        {true, true, 528039, L"528040", false},
        {true, true, 533320, L"528040", true},
        {true, true, 0, L"not a number", true},  // a minimum that is not a number counts as 0
        {true, true, 1, L"", true},
        {true, false, 528040, L"1", false},      // a text "Release" cannot be read as a number
        {false, true, 0, L"0", false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<test::TestMachineKey> key;
        if (c.keyExists) {
            key = std::make_unique<test::TestMachineKey>(kTestKey);
            if (c.dword) {
                key->SetDword(L"Release", c.release);
            } else {
                key->SetString(L"Release", std::to_wstring(c.release));
            }
        }
        EXPECT_EQ(CheckDotNetRelease(kTestKey, c.minimum), c.atLeast)
            << c.release << " against " << WideToUtf8(c.minimum);
    }
}

// On 64-bit Windows an x86 runtime's file is looked up in the 32-bit system folder and an x64
// runtime's file in the native one, both read with redirection off; the copies of
// OrvaInstaller.exe placed there carry file version 3.0.2.25.
TEST(CheckFileVersion, SystemFolderByBitnessWithoutRedirection) {
    const std::wstring onlyX86 = L"orva_check_x86.dll";
    const std::wstring onlyNative = L"orva_check_x64.dll";
    test::SystemFileCopy x86Copy(true, onlyX86);
    test::SystemFileCopy nativeCopy(false, onlyNative);
    ASSERT_TRUE(x86Copy.copied() && nativeCopy.copied());

    const struct {
        bool x86;
        const std::wstring* file;
        const wchar_t* minimum;
        bool atLeast;
    } cases[] = {
        {true, &onlyX86, L"3.0.2.25", true},
        {true, &onlyX86, L"3.0.2", true},
        {true, &onlyX86, L"3.0.2.26", false},
        {true, &onlyX86, L"3.0.2.25.0", false},  // four parts are fewer than five
        {false, &onlyX86, L"1.0", false},        // not in the native folder
        {false, &onlyNative, L"3.0.2.25", true},
        {true, &onlyNative, L"1.0", false},      // not in the 32-bit folder
    };
    test::LogCapture log;
    for (const auto& c : cases) {
        EXPECT_EQ(CheckFileVersion(c.x86, *c.file, c.minimum), c.atLeast)
            << WideToUtf8(*c.file) << " x86:" << c.x86 << " against " << WideToUtf8(c.minimum);
    }
    const std::wstring folder32 = test::SystemFolder(CSIDL_SYSTEMX86);
    EXPECT_TRUE(log.Has(L"Info", L"VC Redist Reg check: folder:" + folder32 + L", filename:" + onlyX86 +
                                     L", x86:1, ret: 1"));
    EXPECT_TRUE(log.Has(L"Info", L"VC Redist Reg check: folder:" + test::SystemFolder(CSIDL_SYSTEM) +
                                     L", filename:" + onlyNative + L", x86:0, ret: 1"));

    // Redirection is on again for this thread: the native folder's name leads to the 32-bit one.
    EXPECT_TRUE(FileExists(PathJoin(test::SystemFolder(CSIDL_SYSTEM), onlyX86)));
    EXPECT_FALSE(FileExists(PathJoin(test::SystemFolder(CSIDL_SYSTEM), onlyNative)));
}

TEST(CheckFileVersion, MissingFileOrNoVersionResourceIsMissing) {
    EXPECT_FALSE(CheckFileVersion(true, L"orva_no_such_runtime.dll", L"0"));

    // A file without a version resource.
    const std::wstring name = L"orva_check_noversion.dll";
    const std::wstring path = PathJoin(test::SystemFolder(CSIDL_SYSTEMX86), name);
    test::WriteBytes(path, std::string(4096, 'x'));
    ASSERT_TRUE(FileExists(path));
    EXPECT_FALSE(CheckFileVersion(true, name, L"0"));
    ::DeleteFileW(path.c_str());
}

}  // namespace
}  // namespace orva
