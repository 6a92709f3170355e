#include "host/video/gstreamer.h"
#include "host/video/source.h"

#include <gmock/gmock.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zarn::host::video {
namespace {

using testing::HasSubstr;

TEST(WithoutSecrets, RemovesUserInfoAndQuery) {
    EXPECT_EQ(WithoutSecrets("rtsp://user:pass@camera/stream?password=x"), "rtsp://camera/stream");
    EXPECT_EQ(WithoutSecrets("rtsp://us@er:pa/ss@camera"), "rtsp://camera");
    EXPECT_EQ(WithoutSecrets("test:ball?width=320"), "test:ball?width=320");
}

TEST(FrameRate, IsAFractionOrAWholeNumber) {
    EXPECT_EQ(ParseFrameRate("25"), (FrameRate{25, 1}));
    EXPECT_EQ(ParseFrameRate("30000/1001"), (FrameRate{30000, 1001}));
    EXPECT_EQ(ParseFrameRate("60/2"), (FrameRate{60, 2}));
    EXPECT_EQ(ParseFrameRate("2147483647/2147483647"), (FrameRate{2147483647, 2147483647}));
}

TEST(FrameRate, AcceptsZeroInEitherPart) {
    EXPECT_EQ(ParseFrameRate("0/1"), (FrameRate{0, 1}));
    EXPECT_EQ(ParseFrameRate("25/0"), (FrameRate{25, 0}));
}

TEST(FrameRate, IsRejectedInAnyOtherForm) {
    for (auto const* text :
         {"", "/", "25/", "/1", "-25", "25/-1", "25.0", " 25", "25 ", "25/1/1", "2147483648", "fast", "+25"}) {
        EXPECT_FALSE(ParseFrameRate(text)) << text;
    }
}

Source MakeTest(std::string const& pattern, TestEncoding const& encoding) {
    return {.element = "videotestsrc", .properties = {{"is-live", "true"}, {"pattern", pattern}}, .test = encoding};
}

Source MakeFile(std::string const& path) {
    return {.element = "filesrc", .properties = {{"location", path}}, .isLive = false, .test = {}};
}

TEST(ParseSource, ReadsATestPatternWithItsDefaults) {
    EXPECT_EQ(ParseSource("test:ball").source, MakeTest("ball", {Codec::H264, 640, 480, {25, 1}}));
}

TEST(ParseSource, ReadsEveryParameterOfATestPattern) {
    EXPECT_EQ(ParseSource("test:smpte?codec=h265&width=1280&height=720&rate=15").source,
              MakeTest("smpte", {Codec::H265, 1280, 720, {15, 1}}));
}

TEST(ParseSource, ReadsAFractionalRate) {
    EXPECT_EQ(ParseSource("test:snow?rate=30000/1001").source,
              MakeTest("snow", {Codec::H264, 640, 480, {30000, 1001}}));
}

TEST(ParseSource, ReadsAnotherRtspServer) {
    for (std::string const text : {"rtsp://camera/stream", "rtsps://[::1]:322/a?b=c", "rtsp://[fe80::1%eth0]/größe"}) {
        auto const source = ParseSource(text).source;
        ASSERT_TRUE(source) << text;
        EXPECT_EQ(source->element, "rtspsrc");
        EXPECT_THAT(source->properties, testing::Contains(Source::Property{"location", text}));
        EXPECT_TRUE(source->isLive);
        EXPECT_TRUE(source->isRemote);
        EXPECT_FALSE(source->test);
    }
}

TEST(ParseSource, ReadsDevicesAndFiles) {
    EXPECT_EQ(ParseSource("v4l2:/dev/video0").source,
              (Source{.element = "v4l2src", .properties = {{"device", "/dev/video0"}}, .test = {}}));
    EXPECT_EQ(ParseSource("/videos/gate.mp4").source, MakeFile("/videos/gate.mp4"));
    EXPECT_EQ(ParseSource("gate: today.mp4").source, MakeFile("gate: today.mp4"));
}

struct Wrong {
    std::string source;
    std::string error; ///< expected part of the message
};

std::ostream& operator<<(std::ostream& stream, Wrong const& wrong) { return stream << wrong.source; }

class CheckSourceRefuses : public testing::TestWithParam<Wrong> {};

TEST_P(CheckSourceRefuses, AnInvalidSourceAndExplainsWhy) {
    auto const error = CheckSource(GetParam().source);
    ASSERT_TRUE(error);
    EXPECT_THAT(*error, HasSubstr(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckSourceRefuses,
    testing::Values(
        Wrong{"test:", R"(unknown pattern "")"}, Wrong{"test:balls", R"(unknown pattern "balls")"},
        Wrong{"test:ball&rate=5", R"(unknown pattern "ball&rate=5")"}, Wrong{"test:ball?", R"(unknown parameter "")"},
        Wrong{"test:ball?size=5", R"(unknown parameter "size")"},
        Wrong{"test:ball?width", R"(width: "" is not an even number)"}, Wrong{"test:ball?width=63", "width: \"63\""},
        Wrong{"test:ball?width=641", "width: \"641\""},
        Wrong{"test:ball?width=3842", "width: \"3842\" is not an even number from 64 to 3840"},
        Wrong{"test:ball?width=99999999999", "width"}, Wrong{"test:ball?width=-2", "width"},
        Wrong{"test:ball?width=640 ", "width"},
        Wrong{"test:ball?height=2162", "height: \"2162\" is not an even number from 64 to 2160"},
        Wrong{"test:ball?height=0x80", "height"}, Wrong{"test:ball?rate=0", "rate: \"0\""},
        Wrong{"test:ball?rate=61", "rate"}, Wrong{"test:ball?rate=60001/1000", "rate"},
        Wrong{"test:ball?rate=1/2", "rate"}, Wrong{"test:ball?rate=25/0", "rate"}, Wrong{"test:ball?rate=25/", "rate"},
        Wrong{"test:ball?rate=", "rate"}, Wrong{"test:ball?rate=2.5", "rate"},
        Wrong{"test:ball?codec=mjpeg", R"(codec: "mjpeg" is not h264 or h265)"},
        Wrong{"test:ball?rate=5&", R"(unknown parameter "")"},
        Wrong{"rtsp://", R"(rtsp: "" is not HOST or HOST:PORT (1 to 65535))"},
        Wrong{"rtsp:///path", R"("" is not HOST)"}, Wrong{"rtsp://:554/path", R"(":554" is not HOST)"},
        Wrong{"rtsp://[::1/path", R"("[::1" is not HOST)"}, Wrong{"rtsp://camera:0/", R"("camera:0" is not HOST)"},
        Wrong{"rtsp://camera:65536/", R"("camera:65536" is not HOST)"},
        Wrong{"rtsp://camera:/", R"("camera:" is not HOST)"},
        Wrong{"rtsp://camera:port/", R"("camera:port" is not HOST)"},
        Wrong{"rtsp://[::1]x/", R"("[::1]x" is not HOST)"}, Wrong{"rtsp://user:secret@camera/", "credentials belong"},
        Wrong{"rtsp://camera/a b", "space"}, Wrong{"v4l2:", "is not a device below /dev/"},
        Wrong{"v4l2:/dev/", "is not a device"}, Wrong{"v4l2:0", "is not a device"},
        Wrong{"v4l2:/dev/../etc/passwd", "is not a device"},
        Wrong{"http://camera/stream", "\"http://\" is not a kind of source"},
        Wrong{std::string("a\0b", 3), "control character"}, Wrong{"a\nb.mp4", "control character"},
        Wrong{std::string(2049, 'a'), "longer than 2048"}));

TEST(CheckSource, DoesNotRepeatCredentials) {
    EXPECT_THAT(*CheckSource("rtsp://user:secret@camera/"), testing::Not(HasSubstr("secret")));
}

TEST(CheckSource, AcceptsValuesAtTheBounds) {
    for (auto const* source : {"", "test:ball?width=64&height=64&rate=1", "test:ball?width=3840&height=2160&rate=60",
                               "rtsp://camera:65535", "rtsp://camera:1/x", "v4l2:/dev/v4l/by-id/usb-camera"}) {
        EXPECT_EQ(CheckSource(source), std::nullopt) << source;
    }
}

TEST(TestPatterns, MatchThoseOfGStreamer) {
    InitializeGStreamer();
    auto* element = gst_element_factory_make("videotestsrc", nullptr);
    ASSERT_NE(element, nullptr);
    auto const* specification = g_object_class_find_property(G_OBJECT_GET_CLASS(element), "pattern");
    auto const* type = G_ENUM_CLASS(g_type_class_peek(specification->value_type));
    std::vector<std::string> names;
    for (guint index = 0; index < type->n_values; ++index) names.emplace_back(type->values[index].value_nick);
    gst_object_unref(element);
    EXPECT_THAT(GetTestPatterns(), testing::UnorderedElementsAreArray(names));
}

} // namespace
} // namespace zarn::host::video
