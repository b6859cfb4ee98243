// Whole runs of the installer in the language of its user. Under Wine a program's UI language
// follows LANG of its Unix process, and the installer a test starts inherits the test's: CTest
// runs this binary once more per culture with LANG set (tests/CMakeLists.txt). Every run has a
// local configuration beside a copy of the executable, so nothing is downloaded, and ends when
// the test kills it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/registry_utils.h"
#include "base/settings.h"
#include "res/resource.h"
#include "support/installer_log_reader.h"
#include "support/scratch_folder.h"
#include "support/test_process.h"
#include "support/window_driver.h"

namespace orva {
namespace {

constexpr DWORD kWindowTimeoutMs = 30000;
constexpr wchar_t kMainWindowTitle[] = L"Orva Installer " ORVA_VERSION_TEXT_W;
constexpr wchar_t kInstallerId[] = L"languagetest";
constexpr int kRussianRow = 18;

struct Culture {
    const char* locale;  // the start of LANG
    const wchar_t* installNow;
    const wchar_t* acceptAgreement;
    const wchar_t* agreementTitle;
};

const Culture kCultures[] = {
    {"en_US", L"Install Now", L"I accept the terms in the license agreement *", L"Orva End-User License Agreement"},
    {"de_DE", L"Jetzt installieren", L"Ich akzeptiere die Bedingungen des Lizenzvertrags *",
     L"Orva Endbenutzer-Lizenzvertrag"},
    {"ja_JP", L"今すぐインストール", L"使用許諾契約書の条項に同意します *", L"Orva エンド ユーザー使用許諾契約書"},
    {"ru_RU", L"Установить", L"Я принимаю условия лицензионного соглашения *",
     L"Лицензионное соглашение с конечным пользователем Orva"},
    {"pt_BR", L"Instalar agora", L"Aceito os termos do contrato de licença *",
     L"Contrato de Licença do Usuário Final da Orva"},
    // Czech has its table under the neutral language and no agreement of its own.
    {"cs_CZ", L"Instalovat nyní", L"Souhlasím s podmínkami licenční smlouvy *", L"Orva End-User License Agreement"},
};
const Culture& kEnglish = kCultures[0];
const Culture& kGerman = kCultures[1];
const Culture& kRussian = kCultures[3];
constexpr int kGermanRow = 8;

// The culture of this run's LANG (LC_ALL first); "C" and "POSIX" are English to Wine. Null for
// a culture the table does not know.
const Culture* RunCulture() {
    std::string lang;
    for (const char* name : {"LC_ALL", "LANG"}) {
        char value[64] = {};
        if (::GetEnvironmentVariableA(name, value, sizeof(value)) > 0) {
            lang = value;
            break;
        }
    }
    if (lang.empty() || lang.rfind("C", 0) == 0 || lang.rfind("POSIX", 0) == 0) return &kEnglish;
    for (const Culture& culture : kCultures) {
        if (lang.rfind(culture.locale, 0) == 0) return &culture;
    }
    return nullptr;
}

// A copy of the installer whose local configuration folder holds a configuration.
class InstallerCopy {
public:
    InstallerCopy() : folder_(L"language-run"), exe_(folder_ / L"OrvaInstaller.exe") {
        EXPECT_TRUE(::CopyFileW(test::InstallerPath().c_str(), exe_.c_str(), FALSE));
        folder_.Write(L"OrvaInstaller\\OrvaInstaller.ini", "[setup]\r\nproductionname=Orva Test Suite\r\n");
    }
    const std::wstring& exe() const { return exe_; }

private:
    test::ScratchFolder folder_;
    std::wstring exe_;
};

// The administrator's "SelectLanguage" for one test; removed afterwards.
class LanguageChoiceSwitch {
public:
    LanguageChoiceSwitch() {
        UniqueHKey key;
        ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr,
                          key.put(), nullptr);
        const DWORD on = 1;
        ::RegSetValueExW(key.get(), kSelectLanguageValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof(on));
    }
    ~LanguageChoiceSwitch() {
        UniqueHKey key;
        if (OpenMachineKey32(kSettingsKey, KEY_SET_VALUE, key) == ERROR_SUCCESS) {
            ::RegDeleteValueW(key.get(), kSelectLanguageValue);
        }
    }
    LanguageChoiceSwitch(const LanguageChoiceSwitch&) = delete;
    LanguageChoiceSwitch& operator=(const LanguageChoiceSwitch&) = delete;
};

// An interactive run on the welcome page, in the culture of this run.
class LocalizedRun {
public:
    explicit LocalizedRun(const InstallerCopy& copy) {
        test::ClearWorkFolder(kInstallerId);
        process_ = test::TestProcess::Start(copy.exe(), std::wstring(L"/nomutexcheck /installid ") + kInstallerId);
        window_ = test::WaitForWindow({process_.id(), kMainWindowTitle, L"", true}, kWindowTimeoutMs);
    }
    HWND window() const { return window_; }
    HWND Control(int id) const { return ::GetDlgItem(window_, id); }
    std::wstring Text(int id) const { return test::WindowText(Control(id)); }
    std::wstring AgreementTitle() const {
        const std::wstring text = Text(IDC_EULA_VIEW);
        return text.substr(0, text.find_first_of(L"\r\n"));
    }
    void Choose(int row) const {
        ::SendMessageTimeoutW(Control(IDC_LANGUAGE_COMBO), CB_SETCURSEL, static_cast<WPARAM>(row), 0, SMTO_ABORTIFHUNG,
                              5000, nullptr);
        ::SendMessageTimeoutW(window_, WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE_COMBO, CBN_SELCHANGE),
                              reinterpret_cast<LPARAM>(Control(IDC_LANGUAGE_COMBO)), SMTO_ABORTIFHUNG, 5000, nullptr);
    }

private:
    test::TestProcess process_;
    HWND window_ = nullptr;
};

void ExpectCulture(const LocalizedRun& run, const Culture& culture) {
    EXPECT_EQ(run.Text(IDC_INSTALL_BUTTON), culture.installNow);
    EXPECT_EQ(run.Text(IDC_EULA_ACCEPT), culture.acceptAgreement);
    EXPECT_EQ(run.AgreementTitle(), culture.agreementTitle);
}

TEST(LocalizedRuns, TheWelcomePageSpeaksTheUsersLanguageWithThatCulturesAgreement) {
    const Culture* culture = RunCulture();
    if (culture == nullptr) GTEST_SKIP() << "no expected texts for this LANG";
    InstallerCopy copy;
    LocalizedRun run(copy);
    ASSERT_NE(run.window(), nullptr);
    ExpectCulture(run, *culture);
    // Without "SelectLanguage" the choice is not offered.
    EXPECT_FALSE(::IsWindowVisible(run.Control(IDC_LANGUAGE_COMBO)));
}

TEST(LocalizedRuns, ChoosingAnotherLanguageInARunningWindowChangesTextsAndAgreement) {
    const Culture* culture = RunCulture();
    if (culture == nullptr) GTEST_SKIP() << "no expected texts for this LANG";
    LanguageChoiceSwitch choiceOn;
    InstallerCopy copy;
    LocalizedRun run(copy);
    ASSERT_NE(run.window(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(run.Control(IDC_LANGUAGE_COMBO)));
    ExpectCulture(run, *culture);
    // The choice shows the language the window started in, not an empty box.
    DWORD_PTR row = static_cast<DWORD_PTR>(CB_ERR);
    ::SendMessageTimeoutW(run.Control(IDC_LANGUAGE_COMBO), CB_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, 5000, &row);
    EXPECT_NE(static_cast<LRESULT>(row), CB_ERR);
    EXPECT_FALSE(test::WindowText(run.Control(IDC_LANGUAGE_COMBO)).empty());

    run.Choose(kRussianRow);
    ExpectCulture(run, kRussian);
    EXPECT_EQ(test::WindowText(run.Control(IDC_LANGUAGE_COMBO)), L"Русский");
    run.Choose(kGermanRow);
    ExpectCulture(run, kGerman);
    EXPECT_EQ(test::WindowText(run.Control(IDC_LANGUAGE_COMBO)), L"Deutsch");
}

}  // namespace
}  // namespace orva
