// What a reply of the update check offers an installer of version 3.0.2.25.
#include "flow/self_update_reply.h"

#include <gtest/gtest.h>

#include "base/text_utils.h"

namespace orva {
namespace {

constexpr wchar_t kOrigin[] = L"https://127.0.0.1";

TEST(UpdateCheckReply, DecidesFromCodeAppidForceAndVersions) {
    // A url on kOrigin and a 32-digit md5. Elements that splice this fragment in after "version"
    // therefore pass the origin and digest checks, so those cases turn on appid, code, isForce or
    // the versions alone.
    const std::string url = "\"url\":\"https://127.0.0.1/u.zip\",\"md5\":\"0123456789abcdef0123456789abcdef\"";
    struct Case {
        const char* name;
        std::string body;
        UpdateCheckOutcome outcome;
        const wchar_t* version;  // of the offer, when there is one
    };
    const Case cases[] = {
        {"not JSON", "<html>", UpdateCheckOutcome::NoUpdate, nullptr},
        {"an array", "[1]", UpdateCheckOutcome::NoUpdate, nullptr},
        {"nothing offered", R"({"code":0,"result":[]})", UpdateCheckOutcome::NoUpdate, nullptr},
        {"code not 0", R"({"code":3,"result":[{"appid":"0","isForce":true,"version":"9.0",)" + url + "}]}",
         UpdateCheckOutcome::Failed, nullptr},
        {"code as text is no failure", R"({"code":"1"})", UpdateCheckOutcome::NoUpdate, nullptr},
        {"isForce true", R"({"result":[{"appid":"0","isForce":true,"version":"3.0.3.1",)" + url + "}]}",
         UpdateCheckOutcome::Update, L"3.0.3.1"},
        {"isForce 1", R"({"result":[{"appid":"0","isForce":1,"version":"3.0.3.1",)" + url + "}]}",
         UpdateCheckOutcome::Update, L"3.0.3.1"},
        {"isForce 0 and no minversion", R"({"result":[{"appid":"0","isForce":0,"version":"3.0.3.1",)" + url + "}]}",
         UpdateCheckOutcome::NoUpdate, nullptr},
        {"isForce as text", R"({"result":[{"appid":"0","isForce":"1","version":"3.0.3.1",)" + url + "}]}",
         UpdateCheckOutcome::NoUpdate, nullptr},
        {"minversion equal to the own version",
         R"({"result":[{"appid":"0","minversion":"3.0.2.25","version":"3.0.3.1",)" + url + "}]}",
         UpdateCheckOutcome::Update, L"3.0.3.1"},
        {"minversion below the own version",
         R"({"result":[{"appid":"0","minversion":"3.0.2.24","version":"3.0.3.1",)" + url + "}]}",
         UpdateCheckOutcome::NoUpdate, nullptr},
        {"forced version equal to the own version",
         R"({"result":[{"appid":"0","isForce":true,"version":"3.0.2.25",)" + url + "}]}", UpdateCheckOutcome::Update,
         L"3.0.2.25"},
        {"forced version below the own version",
         R"({"result":[{"appid":"0","isForce":true,"version":"3.0.2.9",)" + url + "}]}", UpdateCheckOutcome::NoUpdate,
         nullptr},
        {"appid 1 is ignored even when forced",
         R"({"result":[{"appid":"1","isForce":true,"version":"3.0.3.1",)" + url + "}]}", UpdateCheckOutcome::NoUpdate,
         nullptr},
        {"appid as number is ignored", R"({"result":[{"appid":0,"isForce":true,"version":"3.0.3.1",)" + url + "}]}",
         UpdateCheckOutcome::NoUpdate, nullptr},
        {"no url", R"({"result":[{"appid":"0","isForce":true,"version":"3.0.3.1"}]})", UpdateCheckOutcome::NoUpdate,
         nullptr},
        {"a url with a control character does not count",
         R"({"result":[{"appid":"0","isForce":true,"version":"3.0.3.1","url":"https://a/\u0000.zip"}]})",
         UpdateCheckOutcome::NoUpdate, nullptr},
        {"the first usable element wins",
         R"({"result":[{"appid":"1","isForce":true,"version":"7.0",)" + url +
             R"(},{"appid":"0","isForce":true,"version":"3.0.3.1"},)" +
             R"({"appid":"0","isForce":true,"version":"3.0.3.2",)" + url + R"(},)" +
             R"({"appid":"0","isForce":true,"version":"3.0.3.3",)" + url + "}]}",
         UpdateCheckOutcome::Update, L"3.0.3.2"},
        // The offered program is started elevated: without a digest, or from anywhere but the
        // service's own https host and port, there is no update.
        {"no digest", R"({"result":[{"appid":"0","isForce":true,"version":"3.0.3.1","url":"https://127.0.0.1/u.zip"}]})",
         UpdateCheckOutcome::NoUpdate, nullptr},
        {"plain http", R"({"result":[{"appid":"0","isForce":true,"version":"3.0.3.1","url":"http://127.0.0.1/u.zip",)"
                       R"("md5":"0123456789abcdef0123456789abcdef"}]})",
         UpdateCheckOutcome::NoUpdate, nullptr},
        {"another host", R"({"result":[{"appid":"0","isForce":true,"version":"3.0.3.1","url":"https://example.com/u.zip",)"
                         R"("sha256":"00"}]})",
         UpdateCheckOutcome::NoUpdate, nullptr},
        {"another port", R"({"result":[{"appid":"0","isForce":true,"version":"3.0.3.1",)"
                         R"("url":"https://127.0.0.1:8443/u.zip","md5":"0123456789abcdef0123456789abcdef"}]})",
         UpdateCheckOutcome::NoUpdate, nullptr},
        {"a refused element leaves the next one",
         R"({"result":[{"appid":"0","isForce":true,"version":"3.0.3.1","url":"https://127.0.0.1/u.zip"},)"
             R"({"appid":"0","isForce":true,"version":"3.0.3.2",)" + url + "}]}",
         UpdateCheckOutcome::Update, L"3.0.3.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh offer per case, so fields filled by an earlier case cannot satisfy this case's
        // expectations.
        SelfUpdateOffer offer;
        EXPECT_EQ(ReadUpdateCheckReply(c.body, L"3.0.2.25", kOrigin, offer), c.outcome);
        // Offer fields are checked only for Update cases. For NoUpdate and Failed, what the reader
        // leaves in the offer is not pinned down.
        if (c.version != nullptr) {
            EXPECT_EQ(offer.version, c.version);
            // Every Update case uses the url from the shared fragment, so one expected url serves
            // them all.
            EXPECT_EQ(offer.url, L"https://127.0.0.1/u.zip");
        }
    }
}

// The md5 arrives with upper-case letters and is stored lowered. The sha256 is the number 5, not
// text, so it stays empty. The element still counts because md5 alone satisfies HasDigest.
TEST(UpdateCheckReply, DigestsAreTakenInLowerCase) {
    SelfUpdateOffer offer;
    // ASSERT rather than EXPECT, so the field checks below never run on an offer that was not
    // filled.
    ASSERT_EQ(ReadUpdateCheckReply(R"({"result":[{"appid":"0","isForce":true,"version":"3.0.3.1",)"
                                   R"("url":"https://127.0.0.1/u.zip","md5":"ABCDEF0123456789abcdef0123456789","sha256":5}]})",
                                   L"3.0.2.25", kOrigin, offer),
              UpdateCheckOutcome::Update);
    EXPECT_EQ(offer.md5, L"abcdef0123456789abcdef0123456789");
    EXPECT_TRUE(offer.sha256.empty()) << "a digest that is no text is absent";
    EXPECT_TRUE(offer.HasDigest());
}

}  // namespace
}  // namespace orva
