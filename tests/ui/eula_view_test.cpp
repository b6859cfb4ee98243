// The licence agreement box: each of the 15 zipped agreements streamed into a real rich edit,
// the stream callback's arithmetic, and what a missing or corrupt resource leaves behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file_utils.h"
#include "res/resource.h"
#include "support/log_capture.h"
#include "support/scratch_folder.h"
#include "support/test_process.h"
#include "ui/eula_view.h"

namespace orva {
namespace {

// The frame control's id, whose area the view must cover (20,30, 500 wide, as checked below); the
// view gets kViewId.
constexpr int kFrameId = 100;
constexpr int kViewId = 101;

// The first line of each agreement, its title.
struct Agreement {
    unsigned int resourceId;
    const wchar_t* title;
};
// EULA resource ids of this test program, each with the first line it must produce; ids can share
// a title, as 299 and 300 do.
const Agreement kAgreements[] = {
    {297, L"Orva End-User License Agreement"},
    {298, L"Orva Endbenutzer-Lizenzvertrag"},
    {299, L"Contrato de licencia para el usuario final de Orva"},
    {300, L"Contrato de licencia para el usuario final de Orva"},
    {301, L"Contrat de licence utilisateur final Orva"},
    {302, L"Contratto di licenza con l'utente finale di Orva"},
    {303, L"Orva エンド ユーザー使用許諾契約書"},
    {304, L"Orva 최종 사용자 사용권 계약"},
    {305, L"Licentieovereenkomst voor eindgebruikers van Orva"},
    {306, L"Umowa licencyjna użytkownika końcowego Orva"},
    {307, L"Licensavtal för slutanvändare av Orva"},
    {308, L"Orva 最终用户许可协议"},
    {309, L"Orva 使用者授權合約"},
    {310, L"Contrato de Licença do Usuário Final da Orva"},
    {311, L"Лицензионное соглашение с конечным пользователем Orva"},
};

std::wstring Text(HWND window) {
    // Allocates the length plus one for the terminator, then trims to the count GetWindowTextW
    // copied, so an empty window gives an empty string.
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// When there is no line break, find_first_of returns npos and substr takes the whole text.
std::wstring FirstLine(const std::wstring& text) { return text.substr(0, text.find_first_of(L"\r\n")); }

// A hidden parent with a frame control for the view to cover.
class EulaViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A hidden popup is enough, because the tests read only text and positions.
        parent_ = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
        ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 20, 30, 500, 200, parent_,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFrameId)), nullptr, nullptr);
        // The frame child is created first because the view is placed over it.
        ASSERT_TRUE(view_.Create(parent_, kFrameId, kViewId));
    }
    // Destroying the parent also destroys its children, the view among them.
    void TearDown() override { ::DestroyWindow(parent_); }

    HWND parent_ = nullptr;
    CEulaView view_;
};

TEST_F(EulaViewTest, TheViewIsARichEditOverTheFrame) {
    ASSERT_EQ(::GetDlgItem(parent_, kViewId), view_.hwnd());
    wchar_t className[64] = {};
    ::GetClassNameW(view_.hwnd(), className, 64);
    EXPECT_EQ(_wcsicmp(className, L"RICHEDIT50W"), 0) << className;
    RECT area = {};
    ::GetWindowRect(view_.hwnd(), &area);
    ::MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&area), 2);
    EXPECT_EQ(area.left, 20);
    EXPECT_EQ(area.top, 30);
    EXPECT_EQ(area.right - area.left, 500);
    EXPECT_NE(::GetWindowLongW(view_.hwnd(), GWL_STYLE) & ES_READONLY, 0);
}

TEST_F(EulaViewTest, EachAgreementResourceShowsItsCulturesTitleFirst) {
    const HMODULE module = ::GetModuleHandleW(nullptr);
    for (const Agreement& agreement : kAgreements) {
        view_.ShowResource(module, agreement.resourceId);
        const std::wstring text = Text(view_.hwnd());
        EXPECT_EQ(FirstLine(text), agreement.title) << agreement.resourceId;
        // More than 500 characters shows that the whole agreement was unpacked, not only its
        // title.
        EXPECT_GT(text.size(), 500u) << agreement.resourceId;
    }
    // Show takes a language id and picks an agreement: 1031 must give resource 298's title, and
    // 2055 falls back to resource 297's.
    view_.Show(1031);
    EXPECT_EQ(FirstLine(Text(view_.hwnd())), L"Orva Endbenutzer-Lizenzvertrag");
    view_.Show(2055);  // not in the map: English
    EXPECT_EQ(FirstLine(Text(view_.hwnd())), L"Orva End-User License Agreement");
}

// A copy of this test program whose agreement 298 is replaced: by bytes that are no zip, or
// by a zip cut in the middle of its entry.
TEST_F(EulaViewTest, AMissingOrCorruptAgreementLeavesTheBoxEmptyWithALogLine) {
    test::LogCapture log;
    const HMODULE module = ::GetModuleHandleW(nullptr);
    view_.ShowResource(module, 297);
    // Agreement 297 is shown first, so an empty box afterwards shows that a failed load clears the
    // earlier text instead of leaving it.
    view_.ShowResource(module, 296);
    EXPECT_EQ(Text(view_.hwnd()), L"");
    EXPECT_TRUE(log.Has(L"Error", L"EULA resource 296 not found; the licence agreement box stays empty"));

    // The real resource is read from this module, and its first half becomes a zip cut short.
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(298), L"EULA");
    const auto* real = static_cast<const char*>(::LockResource(::LoadResource(module, found)));
    const std::vector<char> cut(real, real + ::SizeofResource(module, found) / 2);
    // 700 bytes of the letter x, which are not a zip.
    const std::vector<char> garbage(700, 'x');

    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    test::ScratchFolder folder(L"eula-corrupt");
    // Each pass makes a fresh copy of this program with resource 298 replaced, then shows the good
    // 297 followed by the bad 298 from that copy.
    for (const std::vector<char>* bytes : {&garbage, &cut}) {
        const std::wstring copy = folder / L"copy.exe";
        ASSERT_TRUE(::CopyFileW(self, copy.c_str(), FALSE));
        HANDLE update = ::BeginUpdateResourceW(copy.c_str(), FALSE);
        ASSERT_NE(update, nullptr);
        ASSERT_TRUE(::UpdateResourceW(update, L"EULA", MAKEINTRESOURCEW(298), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                      const_cast<char*>(bytes->data()), static_cast<DWORD>(bytes->size())));
        ASSERT_TRUE(::EndUpdateResourceW(update, FALSE));
        // Loaded as a data file, so the view reads the replaced resource through this handle
        // without the copy's code running.
        UniqueModule data(::LoadLibraryExW(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        ASSERT_TRUE(data);
        view_.ShowResource(module, 297);
        view_.ShowResource(data.get(), 298);
        EXPECT_EQ(Text(view_.hwnd()), L"");
        // Released before the next pass copies over copy.exe again.
        data.reset();
    }
    EXPECT_TRUE(log.Has(L"Error", L"EULA resource 298 could not be unpacked; the licence agreement box stays empty"));

    // The view still works afterwards.
    view_.Show(1049);
    // Language id 1049 must give resource 311's title.
    EXPECT_EQ(FirstLine(Text(view_.hwnd())), L"Лицензионное соглашение с конечным пользователем Orva");
}

TEST(EulaStream, TheCallbackHandsOutWhatIsLeftAndThenNothing) {
    std::vector<unsigned char> data(100, 'a');
    // The fields are the data pointer, its size and the read position, which each call advances.
    EulaStreamSource source{data.data(), data.size(), 0};
    std::vector<unsigned char> buffer(4096);
    LONG copied = -1;
    // A return of 0 means success; a 4096-byte buffer takes all 100 bytes at once.
    EXPECT_EQ(EulaStreamCallback(reinterpret_cast<DWORD_PTR>(&source), buffer.data(), 4096, &copied), 0u);
    EXPECT_EQ(copied, 100);
    EXPECT_EQ(source.position, 100u);
    // With the position at the end, the next call still returns 0 but copies nothing, and that
    // empty read ends the stream.
    EXPECT_EQ(EulaStreamCallback(reinterpret_cast<DWORD_PTR>(&source), buffer.data(), 4096, &copied), 0u);
    EXPECT_EQ(copied, 0);

    EulaStreamSource partial{data.data(), data.size(), 0};
    // A 30-byte buffer takes only 30 of the 100 bytes and leaves the position at 30 for the next
    // call.
    EulaStreamCallback(reinterpret_cast<DWORD_PTR>(&partial), buffer.data(), 30, &copied);
    EXPECT_EQ(copied, 30);
    EXPECT_EQ(partial.position, 30u);
}

}  // namespace
}  // namespace orva
