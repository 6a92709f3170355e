#include "host/preparation.h"
#include "host/video/channel_settings.h"
#include "support/certificate.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace zarn::host {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class PreparationTest : public testing::Test {
protected:
    std::string GetError() const {
        try {
            Prepare(commandLine);
            return "";
        } catch (std::exception const& error) {
            return error.what();
        }
    }

    test::TemporaryFolder folder;
    CommandLine commandLine{.configuration = folder / "config.json", .overrides = {}, .password = {}};
};

TEST_F(PreparationTest, CreatesMissingFiles) {
    auto const preparation = Prepare(commandLine);
    EXPECT_EQ(video::ReadChannels(*preparation.configuration).size(), 2U);
    EXPECT_TRUE(preparation.credentials.generated);
    EXPECT_EQ(preparation.tls, nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder / "config.json"));
    EXPECT_TRUE(std::filesystem::exists(folder / "config.json.credentials"));
}

TEST_F(PreparationTest, WritesNothingDuringACheck) {
    folder.Write("config.json", "{}");
    commandLine.check = true;
    auto const preparation = Prepare(commandLine);
    EXPECT_EQ(preparation.credentials.ha1, "");
    EXPECT_FALSE(std::filesystem::exists(folder / "config.json.credentials"));
    EXPECT_EQ(folder.Read("config.json"), "{}");
}

TEST_F(PreparationTest, ChecksOverridesToo) {
    folder.Write("config.json", "{}");
    commandLine.overrides = {{"settings.web_port", "x"}};
    EXPECT_THAT(GetError(), StartsWith("--set: settings.web_port: "));
}

TEST_F(PreparationTest, NeverRepeatsAPasswordOfAnOverride) {
    folder.Write("config.json", R"({"channels": {"1": {}}})");
    for (auto const* path : {"channels.9.password", "channels.1.pasword", "channels.1", "channels.password.password"}) {
        commandLine.overrides = {{path, "sesame"}};
        EXPECT_THAT(GetError(), AllOf(StartsWith("--set: " + std::string(path)), Not(HasSubstr("sesame"))));
    }
    commandLine.overrides = {{"channels.1.source", "rtsp://user:sesame@camera"}};
    EXPECT_THAT(GetError(), AllOf(StartsWith("--set: channels.1.source: "), Not(HasSubstr("sesame"))));
    commandLine.overrides = {{"channels.1.password", "sesame\xff"}};
    EXPECT_THAT(GetError(), Not(HasSubstr("sesame")));
}

TEST_F(PreparationTest, ReadsCertificateAndKey) {
    test::Certificate const files(folder);
    folder.Write("config.json", "{}");
    commandLine.overrides = {{"settings.tls.certificate", files.certificate}, {"settings.tls.private_key", files.key}};
    EXPECT_NE(Prepare(commandLine).tls, nullptr);
    commandLine.overrides = {{"settings.tls.certificate", files.certificate}, {"settings.tls.private_key", "/none"}};
    EXPECT_THAT(GetError(),
                StartsWith(folder / "config.json: settings.tls.private_key: /none cannot be used: No such"));
}

TEST_F(PreparationTest, NamesTheFileOfBrokenCredentials) {
    folder.Write("config.json", "{}");
    folder.Write("config.json.credentials", "garbage");
    EXPECT_THAT(GetError(), StartsWith(folder / "config.json.credentials"));
}

} // namespace
} // namespace zarn::host
