#include "support/eventually.h"
#include "support/host_process.h"
#include "support/pull_point_client.h"
#include "support/raw_connection.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

namespace zarn::test {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

/// A host under the restrictions of its systemd unit; see sandbox.cpp.
class Sandboxed : public testing::Test {
protected:
    void SetUp() override {
        TemporaryFolder const other;
        Process trial({ZARN_SANDBOX_PROGRAM, other.GetPath().string(), "/bin/true"});
        if (trial.Wait() == 77) GTEST_SKIP() << "the kernel refuses a sandbox: " << trial.GetLog();
    }

    std::unique_ptr<HostProcess> Start(std::string const& configuration) const {
        return std::make_unique<HostProcess>(
            HostProcess::Options{.configuration = configuration,
                                 .launcher = {ZARN_SANDBOX_PROGRAM, folder->GetPath().string()},
                                 .environment = {{"GST_REGISTRY", *folder / "registry.bin"}},
                                 .folder = folder});
    }

    /// A line of a process's status file (proc(5)).
    static std::string ReadStatus(HostProcess const& host, std::string const& name) {
        std::ostringstream text;
        text << std::ifstream("/proc/" + std::to_string(host.GetProcess().GetId()) + "/status").rdbuf();
        std::smatch match;
        auto const status = text.str();
        return std::regex_search(status, match, std::regex(name + ":\\s*(\\S+)")) ? match[1].str() : "";
    }

    std::shared_ptr<TemporaryFolder> folder = std::make_shared<TemporaryFolder>();
};

TEST_F(Sandboxed, StartsAndServesWithoutAnyCapability) {
    auto const host = Start(HostProcess::TwoDescribedChannels);
    EXPECT_EQ(ReadStatus(*host, "CapEff"), "0000000000000000");
    EXPECT_EQ(ReadStatus(*host, "NoNewPrivs"), "1");
    EXPECT_EQ(ReadStatus(*host, "Seccomp"), "2");
    if (geteuid() == 0) {
        EXPECT_EQ(ReadStatus(*host, "Uid"), "65534");
        EXPECT_EQ(ReadStatus(*host, "CapBnd"), "0000000000000000");
    }
    EXPECT_EQ(RawConnection(host->GetPort()).Exchange(MakeSoapRequest("GetSystemDateAndTime")).status, 200U);
    PullPointClient const client(*host);
    auto const subscription = client.Subscribe();
    EXPECT_EQ(client.Post(MakeEvent("gate")).status, 202);
    EXPECT_THAT(client.PullRules(subscription, 1), testing::ElementsAre("gate"));
}

TEST_F(Sandboxed, EncodesAndDecodesVideoAndAnswersDiscovery) {
    auto const host = Start(R"({"settings": {"web_port": 0, "rtsp_port": 0, "onvif": {"enabled": true}},
        "channels": {"1": {"source": "test:ball?width=320&height=240&rate=10"}}})");
    ASSERT_TRUE(Eventually([&] { return host->GetHealth().at("channels").at(0).at("state") == "running"; }))
        << host->GetProcess().GetLog();
    // A busy host answers 503 with Retry-After; curl then asks again.
    Process curl({"curl", "-s", "--retry", "20", "--retry-max-time", "20", "-o", host->GetFolder() / "latest.jpeg",
                  "-w", "%{http_code} %{content_type}", "--digest", "-u", "admin:" + host->GetPassword(),
                  host->GetUrl() + "/snapshot/1/latest.jpeg"});
    EXPECT_EQ(curl.Wait(), 0);
    EXPECT_EQ(curl.GetOutput(), "200 image/jpeg");
    Process player(
        {"ffmpeg", "-v", "error", "-rtsp_transport", "tcp", "-i",
         "rtsp://admin:a%20test%27s%20password@127.0.0.1:" + std::to_string(host->GetRtspPort()) + "/channels/1",
         "-frames:v", "3", "-f", "framemd5", "-"});
    EXPECT_EQ(player.Wait(), 0) << player.GetLog();
    EXPECT_THAT(player.GetOutput(), HasSubstr("\n0,"));
    // Another test may occupy the port for a while.
    EXPECT_TRUE(host->GetProcess().WaitForLog("Onvif discovery service started successfully", std::chrono::seconds(60)))
        << host->GetProcess().GetLog();
}

/// Proves that the sandbox works; without it the tests above would prove nothing.
TEST_F(Sandboxed, EnforcesTheRestrictionsOfTheUnit) {
    auto const run = [&](std::string const& script) {
        Process process({ZARN_SANDBOX_PROGRAM, folder->GetPath().string(), "/usr/bin/perl", "-e", script});
        return process.Wait().value_or(-1);
    };
    EXPECT_EQ(run("use Socket; socket(my $s, AF_INET, SOCK_STREAM, 0) or exit 1"), 0);
    EXPECT_EQ(run("use Socket; socket(my $s, 17, SOCK_RAW, 0) or exit($!{EAFNOSUPPORT} ? 42 : 1)"), 42) << "AF_PACKET";
    // mmap: 4,096 bytes, private and anonymous; writable and executable, or writable only
    EXPECT_EQ(run("exit(syscall(9, 0, 4096, 3, 0x22, -1, 0) == -1 ? 42 : 0)"), 0);
    EXPECT_EQ(run("exit(syscall(9, 0, 4096, 7, 0x22, -1, 0) == -1 ? 42 : 0)"), 42);
    if (geteuid() != 0) return;
    EXPECT_EQ(run("open(my $f, '>', '/var/tmp/zarn-sandbox-test') or exit 42"), 42);
    EXPECT_EQ(run("open(my $f, '>', '" + *folder / "x" + "') or exit 42"), 0);
}

} // namespace
} // namespace zarn::test
