// The battery read from a made-up power-supply folder: system batteries only, several combined,
// the mains line, and no battery at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <map>

#include "platform/power/Battery.h"
#include "tests/support/TestSupport.h"

namespace {

using Supply = std::map<std::string, std::string>;

// Lays out one supply the way sysfs does: a folder named after the device, with one small file per
// attribute and a newline after each value, so the reader has to cope with that newline.
void addSupply(const QTemporaryDir& root, const char* name, const Supply& attributes) {
    const QString folder = root.filePath(QString::fromLatin1(name));
    QDir().mkpath(folder);
    for (const auto& [key, value] : attributes) {
        kvltest::writeFile(folder + QLatin1Char('/') + QString::fromStdString(key),
                           QByteArray::fromStdString(value + "\n"));
    }
}

struct Case {
    const char* what;
    std::vector<std::pair<const char*, Supply>> supplies;
    // 255 means that no battery percentage is known, which keeps it apart from 0, a real but empty
    // battery.
    int percent;
    bool ac;
};

}  // namespace

TEST(Battery, PowerStatusFromTheSupplyFolder) {
    // Energy and charge cases are worked out from the counters: 1000 + 3000 of 20000 + 20000 gives
    // 10, and 500 of 1000 gives 50. A slot with present 0 gives 255 although its capacity reads 0,
    // and a capacity of 150 is held to 100.
    const Case cases[] = {
        {"nothing", {}, 255, false},
        {"mains only", {{"AC", {{"type", "Mains"}, {"online", "1"}}}}, 255, true},
        {"one battery", {{"BAT0", {{"type", "Battery"}, {"capacity", "7"}}}}, 7, false},
        {"a mouse is no system battery",
         {{"hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "2"}}}},
         255,
         false},
        {"the mouse is left out beside the battery",
         {{"BAT0", {{"type", "Battery"}, {"scope", "System"}, {"capacity", "60"}}},
          {"hid-mouse", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "2"}}}},
         60,
         false},
        {"two batteries by energy",
         {{"BAT0", {{"type", "Battery"}, {"energy_now", "1000"}, {"energy_full", "20000"}}},
          {"BAT1", {{"type", "Battery"}, {"energy_now", "3000"}, {"energy_full", "20000"}}}},
         10,
         false},
        {"charge counters when there is no energy",
         {{"BAT0", {{"type", "Battery"}, {"charge_now", "500"}, {"charge_full", "1000"}}}},
         50,
         false},
        {"a battery slot that is empty",
         {{"BAT1", {{"type", "Battery"}, {"present", "0"}, {"capacity", "0"}}}},
         255,
         false},
        {"on mains with a low battery",
         {{"ADP1", {{"type", "Mains"}, {"online", "1"}}},
          {"BAT0", {{"type", "Battery"}, {"capacity", "2"}}}},
         2,
         true},
        {"mains present but unplugged",
         {{"ADP1", {{"type", "Mains"}, {"online", "0"}}},
          {"BAT0", {{"type", "Battery"}, {"capacity", "150"}}}},
         100,
         false},
    };
    for (const Case& c : cases) {
        // Each case gets a folder of its own, so no supply of an earlier case can be counted in a
        // later one. It has to live until the status has been read, since it is deleted at the end
        // of the pass.
        QTemporaryDir root;
        for (const auto& [name, attributes] : c.supplies) addSupply(root, name, attributes);
        kvl::power::setPowerSupplyRoot(root.path());
        const kvl::power::PowerStatus status = kvl::power::readPowerStatus();
        EXPECT_EQ(status.batteryLifePercent, c.percent) << c.what;
        EXPECT_EQ(status.acOnline, c.ac) << c.what;
    }
    // The root is a setting that outlasts the loop, and the last folder is gone by now, so the
    // setting must not keep pointing at it.
    kvl::power::setPowerSupplyRoot(QString());
}
