/*
 * Unit tests of the outcome report and the analytics helpers. They cover event names and outcome
 * words for several kinds of run and the JSON plain text. They also check the derived key, the
 * padding, the AES-CBC encryption and the Base64 of the report body, what stops UsageStatistics
 * from sending, and the hit strings CGATracker builds.
 */
#include "telemetry/outcome_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/settings.h"
#include "base/aes_cbc.h"
#include "telemetry/analytics_tracker.h"
#include "telemetry/usage_statistics.h"

namespace orva {
namespace {

// Sets only the id and the configuration source; every other field keeps Outcome's default.
Outcome Installation(const wchar_t* id, bool fromWeb) {
    Outcome outcome;
    outcome.installId = id;
    outcome.configurationFromWeb = fromWeb;
    return outcome;
}

TEST(OutcomeReport, EventNamesAndOutcomeWords) {
    Outcome downloaded = Installation(L"kestrelapp2026", true);
    downloaded.succeeded = true;
    downloaded.downloadSucceeded = true;
    Outcome local = Installation(L"abc_def", false);
    Outcome uninstall;
    uninstall.installing = false;
    uninstall.productName = L"X";
    Outcome downloadFailed = Installation(L"kestrelapp2026", true);
    // downloadSucceeded stays false. This case and its cancelled copy check the word for a failed
    // download, and show that cancel takes precedence over it.
    downloadFailed.succeeded = true;  // an earlier install succeeded
    Outcome cancelled = downloadFailed;
    cancelled.cancelled = true;
    Outcome quoted = Installation(L"a\"b_c\\d", false);

    // The expected names show that an id from a downloaded configuration gains a stub suffix, and
    // that an underscore in a local id becomes a dot.
    const struct {
        const char* name;
        Outcome outcome;
        std::string eventName;
        std::string word;
    } cases[] = {
        {"downloaded, succeeded", downloaded, "orva.installer.kestrelapp2026stub.orva_3_0_2_25", "success"},
        {"local, with a suffix", local, "orva.installer.abc.def_3_0_2_25", "failed"},
        {"uninstall", uninstall, "orva.installer.uninstall.X", "failed"},
        {"last download failed", downloadFailed, "orva.installer.kestrelapp2026stub.orva_3_0_2_25", "downloadfailed"},
        {"cancelled", cancelled, "orva.installer.kestrelapp2026stub.orva_3_0_2_25", "cancel"},
        {"quotes and backslashes", quoted, "orva.installer.a\"b.c\\d_3_0_2_25", "failed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OutcomeEventName(c.outcome), c.eventName) << c.name;
        EXPECT_EQ(OutcomeWord(c.outcome), c.word) << c.name;
    }
    EXPECT_EQ(OutcomePlainText(downloaded),
              "{\"event\":{\"orva.installer.kestrelapp2026stub.orva_3_0_2_25.start\":1,"
              "\"orva.installer.kestrelapp2026stub.orva_3_0_2_25.success\":1}}");
    // An id with quotes stays one JSON text: the document still parses to the two members.
    const nlohmann::json parsed = nlohmann::json::parse(OutcomePlainText(quoted), nullptr, false);
    // is_discarded is true when parsing failed, since the third argument turns off exceptions.
    ASSERT_FALSE(parsed.is_discarded());
    EXPECT_EQ(parsed["event"].size(), 2u);
}

// The plain text is padded with zero bytes to whole blocks before the cipher's own padding: 64
// bytes encrypt to 80, 65 bytes to 96; the body decrypts back to the text.
TEST(OutcomeReport, BodyPaddingEncryptionAndBase64) {
    const std::string secret = Settings().reportSecret;
    std::string key;
    std::string iv;
    OutcomeKey(secret, key, iv);
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(iv.size(), 16u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);

    // Worked sizes: 64 bytes are already whole 16-byte blocks and gain a full padding block,
    // giving 80. 65 are zero-padded to 80 and then padded to 96. 1 is zero-padded to 16 and then
    // padded to 32.
    for (const auto& [length, cipherLength] : {std::pair<size_t, size_t>{64, 80}, {65, 96}, {1, 32}}) {
        const std::string plain(length, 'p');
        std::string body;
        ASSERT_TRUE(OutcomeBody(plain, secret, body));
        ASSERT_EQ(body.rfind("{\"stat\":\"", 0), 0u);
        // Drops the 9-character {"stat":" prefix and the 2 closing characters, leaving the Base64
        // text.
        const std::string encoded = body.substr(9, body.size() - 11);
        // Base64 gives 4 characters for each started 3-byte group, so 80 cipher bytes give 108
        // characters and 96 give 128.
        EXPECT_EQ(encoded.size(), (cipherLength + 2) / 3 * 4) << length;
        std::string cipher;
        for (size_t i = 0; i + 4 <= encoded.size(); i += 4) {
            auto value = [](char c) -> int {
                if (c >= 'A' && c <= 'Z') return c - 'A';
                if (c >= 'a' && c <= 'z') return c - 'a' + 26;
                if (c >= '0' && c <= '9') return c - '0' + 52;
                // Padding '=' maps to -1, so the last group yields one or two bytes instead of
                // three.
                return c == '+' ? 62 : c == '/' ? 63 : -1;
            };
            const int a = value(encoded[i]), b = value(encoded[i + 1]), c = value(encoded[i + 2]),
                      d = value(encoded[i + 3]);
            // Each group of four 6-bit values is repacked into three bytes: a with the top two
            // bits of b, the low four bits of b with the top four of c, and the low two bits of c
            // with d.
            cipher += static_cast<char>((a << 2) | (b >> 4));
            if (c >= 0) cipher += static_cast<char>(((b & 15) << 4) | (c >> 2));
            if (d >= 0) cipher += static_cast<char>(((c & 3) << 6) | d);
        }
        EXPECT_EQ(cipher.size(), cipherLength) << length;
        std::string decrypted;
        ASSERT_TRUE(AesCbcDecrypt(key, iv, cipher, decrypted));
        EXPECT_EQ(decrypted.substr(0, length), plain);
        // Past the original length only zero bytes may remain, which is the zero padding added
        // before encryption.
        EXPECT_EQ(decrypted.find_first_not_of('\0', length), std::string::npos);
    }

    // RFC 4648 vectors.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors) EXPECT_EQ(Base64(plain), encoded) << plain;
}

TEST(OutcomeReport, SendIsGatedByDisabledAndPending) {
    UsageStatistics statistics;
    EXPECT_FALSE(statistics.Send()) << "nothing armed";
    statistics.Arm(true, L"", L"kestrelapp2026");
    statistics.disabled = true;
    // disabled blocks sending even after Arm, yet the report stays pending.
    EXPECT_FALSE(statistics.Send()) << "silent and worker runs report nothing";
    EXPECT_TRUE(statistics.pending);
    // With no send started, waiting with a zero bound succeeds at once.
    EXPECT_TRUE(statistics.WaitForReport(0)) << "no report was started";
}

TEST(AnalyticsTracker, HitStrings) {
    CGATracker tracker;
    EXPECT_EQ(tracker.PageViewHit("newInstall", ""),
              "v=1&tid=&an=Safekeep_StubInstaller&aid=com.orva.safekeep.stubinstaller&t=screenview&cd=newInstall");
    EXPECT_EQ(tracker.EventHit("installNow", "&cd6=1&cd5=0"),
              "v=1&tid=&an=Safekeep_StubInstaller&aid=com.orva.safekeep.stubinstaller&t=event&ec=StubInstaller"
              "&el=StubInstaller&ea=installNow&cd6=1&cd5=0");
    tracker.trackingId = "UA-1";
    tracker.clientId = "c";
    tracker.applicationVersion = "3.0 beta";
    // The expected hit shows the custom dimensions escaped ('&' as %26, a space as %20), while av
    // keeps its space and cd2 repeats the application version.
    tracker.customDimension1 = "a&b";
    tracker.customDimension3 = "x";
    EXPECT_EQ(tracker.PageViewHit("installProgress", ""),
              "v=1&tid=UA-1&cid=c&an=Safekeep_StubInstaller&aid=com.orva.safekeep.stubinstaller&av=3.0 beta"
              "&t=screenview&cd=installProgress&cd1=a%26b&cd2=3.0%20beta&cd3=x");
    tracker.Event("closeInstaller");
    tracker.PageView("installCompleted");
    // Both calls add to the queue, so two hits are queued.
    EXPECT_EQ(tracker.Queued().size(), 2u);
}

}  // namespace
}  // namespace orva
