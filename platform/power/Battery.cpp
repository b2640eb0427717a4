/*
 * Walks the supply folders below one root and folds their small text attributes into a single
 * PowerStatus. Nothing is cached: each call to readPowerStatus resolves the root anew and reads
 * the files again, so a folder given to setPowerSupplyRoot counts from the next call on. Missing
 * or unreadable attributes turn into an empty string or -1 on the way up, and the loop decides
 * from these which supplies to skip.
 */
#include "platform/power/Battery.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>

namespace kvl::power {

namespace {

QString& rootOverride() {
    static QString root;
    return root;
}

// The folder set by the program wins over the environment variable, which wins over the kernel's
// folder; an empty value at either step falls through to the next.
QString root() {
    if (!rootOverride().isEmpty()) return rootOverride();
    const QString fromEnvironment = qEnvironmentVariable("KVL_POWER_SUPPLY_ROOT");
    return fromEnvironment.isEmpty() ? QStringLiteral("/sys/class/power_supply") : fromEnvironment;
}

QString attribute(const QDir& supply, const char* name) {
    QFile file(supply.filePath(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The kernel ends an attribute with a line break, so without the trim the comparisons with
    // "Battery" or "1" would fail.
    return QString::fromUtf8(file.readAll()).trimmed();
}

// A whole number of the attribute; -1 when it is missing or no number.
qint64 number(const QDir& supply, const char* name) {
    bool ok = false;
    const qint64 value = attribute(supply, name).toLongLong(&ok);
    return ok && value >= 0 ? value : -1;
}

}  // namespace

PowerStatus readPowerStatus() {
    PowerStatus status;
    const QDir folder(root());
    qint64 now = 0, full = 0;
    bool amounts = true;
    int batteries = 0;
    qint64 capacitySum = 0;
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir supply(folder.filePath(name));
        const QString type = attribute(supply, "type");
        if (type == QLatin1String("Mains") || type == QLatin1String("USB")) {
            if (attribute(supply, "online") == QLatin1String("1")) status.acOnline = true;
            continue;
        }
        if (type != QLatin1String("Battery")) continue;
        if (attribute(supply, "scope").compare(QLatin1String("Device"), Qt::CaseInsensitive) == 0)
            continue;
        // Only an explicit "0" rules the battery out; a supply without this attribute goes on.
        if (attribute(supply, "present") == QLatin1String("0")) continue;
        qint64 n = number(supply, "energy_now"), f = number(supply, "energy_full");
        // Both values are replaced together, so that an energy reading is never divided by a
        // charge reading. A full amount of 0 counts as missing, which also keeps it out of the
        // divisions below.
        if (n < 0 || f <= 0) {
            n = number(supply, "charge_now");
            f = number(supply, "charge_full");
        }
        const qint64 capacity = number(supply, "capacity");
        if (capacity < 0 && (n < 0 || f <= 0)) continue;  // a battery that tells nothing
        ++batteries;
        if (n >= 0 && f > 0) {
            now += n;
            full += f;
        } else {
            amounts = false;
        }
        // The division runs only when capacity is -1, and the check above has then made sure that
        // n is at least 0 and f above 0. For example, 30 of 40 gives 3000 / 40 = 75.
        capacitySum += capacity >= 0 ? std::min<qint64>(capacity, 100) : n * 100 / f;
    }
    if (batteries == 0) return status;
    // One battery without amounts switches the whole result to the mean. With 20 of 50 and 30 of
    // 30 the sums give 50 / 80 = 62.5, floored to 62, while the mean of 40 and 100 would be 70.
    const double percent = amounts && full > 0 ? 100.0 * static_cast<double>(now) / full
                                               : static_cast<double>(capacitySum) / batteries;
    status.batteryLifePercent = std::clamp(static_cast<int>(std::floor(percent)), 0, 100);
    return status;
}

void setPowerSupplyRoot(const QString& folder) {
    rootOverride() = folder;
}

}  // namespace kvl::power
