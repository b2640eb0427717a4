#pragma once
// The battery's charge, in place of the system power status, from /sys/class/power_supply: every
// supply of type "Battery" that powers the system (its "scope", when it has one, is not "Device":
// mice, keyboards and headsets report a charge of their own) counts. Several batteries combine as
// one: the energy (or charge) now over the energy (or charge) when full, summed over all, else the
// mean of their "capacity" percentages. The mains line is online when a supply of type "Mains" (or
// a USB power source) reports online = 1.
// What it cannot do: see batteries that the kernel does not list there (some firmware reports only
// through ACPI events). The folder can be set for tests (setPowerSupplyRoot), or for a whole run
// by the environment variable KVL_POWER_SUPPLY_ROOT (a machine without a battery shows the monitor
// working on a folder of made-up supplies).
#include <QString>

namespace kvl::power {

struct PowerStatus {
    bool acOnline = false;
    int batteryLifePercent = 255;  // 255: no system battery, the system cannot tell
};

PowerStatus readPowerStatus();

// The folder read instead of /sys/class/power_supply; empty restores it.
void setPowerSupplyRoot(const QString& folder);

}  // namespace kvl::power
