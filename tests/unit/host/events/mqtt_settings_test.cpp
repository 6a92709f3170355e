#include "host/events/mqtt_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace zarn::host::events {
namespace {

TEST(BrokerUrl, NamesSchemeHostAndPort) {
    EXPECT_EQ(ParseBrokerUrl("mqtt://broker:1234"), (BrokerAddress{false, "broker", 1234}));
    EXPECT_EQ(ParseBrokerUrl("mqtts://a.b-c.example:65535"), (BrokerAddress{true, "a.b-c.example", 65535}));
    EXPECT_EQ(ParseBrokerUrl("mqtt://192.0.2.1:1"), (BrokerAddress{false, "192.0.2.1", 1}));
    EXPECT_EQ(ParseBrokerUrl("mqtts://[2001:db8::1]:8884"), (BrokerAddress{true, "2001:db8::1", 8884}));
}

TEST(BrokerUrl, HasThePortsOfTheStandardAsDefault) {
    EXPECT_EQ(ParseBrokerUrl("mqtt://broker"), (BrokerAddress{false, "broker", 1883}));
    EXPECT_EQ(ParseBrokerUrl("mqtts://broker"), (BrokerAddress{true, "broker", 8883}));
    EXPECT_EQ(ParseBrokerUrl("mqtt://[::1]"), (BrokerAddress{false, "::1", 1883}));
}

TEST(BrokerUrl, IsNothingElse) {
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

TEST(TopicFilter, FollowsTheStandard) {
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

} // namespace
} // namespace zarn::host::events
