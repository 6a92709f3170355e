#include "host/events/mqtt_settings.h"

#include <zarn/configuration/error.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gmock/gmock.h>

#include <memory>
#include <string>

namespace zarn::host::events {
namespace {

using configuration::Error;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

TEST(BrokerUrl, NamesSchemeHostAndPort) {
    EXPECT_EQ(ParseBrokerUrl("mqtt://broker:1234"), (BrokerAddress{false, "broker", 1234}));
    EXPECT_EQ(ParseBrokerUrl("mqtts://a.b-c.example:65535"), (BrokerAddress{true, "a.b-c.example", 65535}));
    EXPECT_EQ(ParseBrokerUrl("mqtt://192.0.2.1:1"), (BrokerAddress{false, "192.0.2.1", 1}));
    EXPECT_EQ(ParseBrokerUrl("mqtts://[2001:db8::1]:8884"), (BrokerAddress{true, "2001:db8::1", 8884}));
}

TEST(BrokerUrl, DefaultsToTheStandardPorts) {
    EXPECT_EQ(ParseBrokerUrl("mqtt://broker"), (BrokerAddress{false, "broker", 1883}));
    EXPECT_EQ(ParseBrokerUrl("mqtts://broker"), (BrokerAddress{true, "broker", 8883}));
    EXPECT_EQ(ParseBrokerUrl("mqtt://[::1]"), (BrokerAddress{false, "::1", 1883}));
}

TEST(BrokerUrl, IsRejectedInAnyOtherForm) {
    for (std::string const text : {"",
                                   "broker",
                                   "mqtt:",
                                   "mqtt://",
                                   "http://broker",
                                   "MQTT:broker",
                                   "mqtt://user:secret@broker",
                                   "mqtt://u@b",
                                   "mqtt://broker/",
                                   "mqtt://broker/path",
                                   "mqtt://broker:",
                                   "mqtt://broker:0",
                                   "mqtt://broker:65536",
                                   "mqtt://broker:-1",
                                   "mqtt://broker:1a",
                                   "mqtt://broker:1:2",
                                   "mqtt://bro ker",
                                   "mqtt://[::1",
                                   "mqtt://[]",
                                   "mqtt://[::1]x",
                                   "mqtt://[broker]",
                                   "mqtt://[1:2]",
                                   "mqtt://[fe80::1%eth0]",
                                   "mqtt://::1",
                                   "mqtt://:1883"}) {
        EXPECT_FALSE(ParseBrokerUrl(text)) << text;
    }
    EXPECT_FALSE(ParseBrokerUrl("mqtt://" + std::string(254, 'a')));
}

TEST(TopicFilter, MayHaveWildcards) {
    for (std::string const text : {"events", "site/+/events", "site/#", "#", "$share/hosts/events", "größe"}) {
        EXPECT_TRUE(IsTopicFilter(text)) << text;
    }
}

TEST(TopicFilter, RejectsInvalidFilters) {
    for (std::string const text : {"", "a#", "a/#/b", "a+", "a/b+", "\xff", "a\nb", "a\x7f"}) {
        EXPECT_FALSE(IsTopicFilter(text)) << text;
    }
    EXPECT_FALSE(IsTopicFilter(std::string("a\0b", 3)));
    EXPECT_FALSE(IsTopicFilter(std::string(1025, 'a')));
}

TEST(ClientId, IsTheSameEachTime) {
    EXPECT_EQ(MakeClientId(), MakeClientId());
    EXPECT_TRUE(MakeClientId().starts_with("zarn-host-"));
}

class MqttSettingsTest : public testing::Test {
protected:
    MqttSettingsTest() { root->Schema(MakeMqttSchemas()); }

    MqttSettings Read(std::string const& mqtt) {
        root->FromJson(boost::json::parse(R"({"settings": {"events": {"mqtt": )" + mqtt + "}}}"));
        return ReadMqttSettings(*root);
    }

    std::string GetError(std::string const& mqtt) {
        try {
            Read(mqtt);
            return "";
        } catch (Error const& error) {
            return error.what();
        }
    }

    std::shared_ptr<configuration::node::Root> root = std::make_shared<configuration::node::Root>();
};

TEST_F(MqttSettingsTest, IsOffByDefault) {
    EXPECT_EQ(Read("{}"), (MqttSettings{.enabled = false, .topic = "zarn/events"}));
}

TEST_F(MqttSettingsTest, ReadsEverySetting) {
    EXPECT_EQ(Read(R"({"enabled": true, "url": "mqtts://b", "topic": "t/#", "client_id": "c", "user": "u",
                       "password": "p", "ca_file": "f"})"),
              (MqttSettings{.enabled = true,
                            .url = "mqtts://b",
                            .topic = "t/#",
                            .clientId = "c",
                            .user = "u",
                            .password = "p",
                            .caFile = "f"}));
}

TEST_F(MqttSettingsTest, NeedsABrokerWhenItIsEnabled) {
    EXPECT_EQ(GetError(R"({"enabled": true})"), "settings.events.mqtt.url: there is no broker");
}

TEST_F(MqttSettingsTest, NeedsAUserForAPassword) {
    EXPECT_EQ(GetError(R"({"password": "sesame"})"), "settings.events.mqtt.user: there is a password but no user");
}

TEST_F(MqttSettingsTest, RefusesInvalidValues) {
    EXPECT_THAT(GetError(R"({"topic": ""})"), StartsWith("settings.events.mqtt.topic: \"\" is not a topic filter"));
    EXPECT_THAT(GetError(R"({"topic": "a#"})"), StartsWith("settings.events.mqtt.topic: "));
    EXPECT_THAT(GetError(R"({"url": "http://b"})"), StartsWith("settings.events.mqtt.url: "));
    EXPECT_THAT(GetError(R"({"client_id": "a\u0000b"})"), StartsWith("settings.events.mqtt.client_id: "));
    EXPECT_THAT(GetError(R"({"user": ")" + std::string(4097, 'u') + "\"}"), StartsWith("settings.events.mqtt.user: "));
    EXPECT_THAT(GetError(R"({"enabled": 1})"), StartsWith("settings.events.mqtt.enabled: "));
    EXPECT_THAT(GetError(R"({"port": 1})"), StartsWith("settings.events.mqtt.port"));
}

TEST_F(MqttSettingsTest, NeverShowsAPassword) {
    EXPECT_THAT(GetError(R"({"url": "mqtt://me:sesame@b"})"),
                AllOf(StartsWith("settings.events.mqtt.url: "), Not(HasSubstr("sesame"))));
    EXPECT_THAT(GetError(R"({"password": "sesame\n"})"),
                AllOf(StartsWith("settings.events.mqtt.password: "), Not(HasSubstr("sesame"))));
    Read(R"({"user": "me", "password": "sesame"})");
    EXPECT_THAT(boost::json::serialize(root->ToJson(configuration::Layer::Effective)), Not(HasSubstr("sesame")));
    EXPECT_THAT(boost::json::serialize(root->ToJson(configuration::Layer::Persisted)), HasSubstr("sesame"));
}

} // namespace
} // namespace zarn::host::events
