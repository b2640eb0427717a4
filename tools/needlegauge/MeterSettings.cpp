/*
 * Keeps the meter's position, width, topmost flag and device name in an ini file. LoadSettings
 * starts from the defaults of MeterSettings and replaces them with what the file holds, so a
 * missing file yields plain defaults. Both directions use the same section and key names, which
 * must stay in step.
 */
#include "tools/needlegauge/MeterSettings.h"

#include <QDir>
#include <QFileInfo>

#include "platform/core/Paths.h"
#include "platform/ini/IniFile.h"

namespace needlegauge {

namespace {
const QString kSection = QStringLiteral("needlegauge3");

int readInt32(const kvl::IniFile& ini, const char* key, int def) {
    const qint64 value = ini.readInt64(kSection, QString::fromLatin1(key), def);
    // A 32-bit value, as stored; anything beyond keeps the default.
    return (value < INT_MIN || value > qint64(UINT_MAX)) ? def : int(quint32(value));
}
}  // namespace

QString settingsPath() {
    return kvl::dataFile(QStringLiteral("needlegauge.ini"));
}

MeterSettings LoadSettings(const QString& path) {
    MeterSettings s;
    if (!QFileInfo::exists(path)) return s;
    const kvl::IniFile ini(path);
    s.xpos = readInt32(ini, "xpos", s.xpos);
    s.ypos = readInt32(ini, "ypos", s.ypos);
    s.width = readInt32(ini, "width", s.width);
    s.topmost = readInt32(ini, "topmost", 0) != 0;
    s.device = ini.readString(kSection, QStringLiteral("device"));
    return s;
}

bool SaveSettings(const MeterSettings& s, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    kvl::IniFile ini(path);
    ini.writeInteger(kSection, QStringLiteral("xpos"), s.xpos);
    ini.writeInteger(kSection, QStringLiteral("ypos"), s.ypos);
    ini.writeInteger(kSection, QStringLiteral("width"), s.width);
    ini.writeInteger(kSection, QStringLiteral("topmost"), s.topmost ? 1 : 0);
    ini.writeString(kSection, QStringLiteral("device"), s.device);
    // The flush result is the one outcome the caller sees.
    return ini.flush();
}

int meterHeightForWidth(int width) {
    // The product is formed in 64 bits so that a large width cannot overflow; the division drops
    // the fraction.
    return int(qint64(width) * kBaseHeight / kBaseWidth);
}

}  // namespace needlegauge
