/*
 * Loads and saves a converter's preset list and its selected index through IniFile. Saving quotes
 * values that reading would otherwise strip, and loading repairs gaps in the numbering and an
 * index outside the list.
 */
#include "converters/ConverterPresets.h"

#include <QDir>
#include <QFileInfo>
#include <map>

#include "platform/core/Paths.h"
#include "platform/ini/IniFile.h"

namespace kvl::converter {

namespace {

const QString kParameters = QStringLiteral("parameters");
const QString kIndex = QStringLiteral("index");
const QString kInd = QStringLiteral("ind");

// Quotes a value whose blanks or quotes the reading rules would strip.
QString protectValue(const QString& value) {
    // The empty check must come first, because front and back need at least one character.
    const bool blankEnds =
        !value.isEmpty() && (value.front().unicode() <= ' ' || value.back().unicode() <= ' ');
    const bool quoted =
        value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
    return blankEnds || quoted ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

}  // namespace

// Example: with the keys "0", "1" and "5", n is 3, so items 0 and 1 are read, item 2 is empty, and
// "5" follows as the fourth item.
ConverterPresets loadPresets(const QString& path) {
    ConverterPresets presets;
    if (!QFileInfo::exists(path)) return presets;
    IniFile ini(path);
    const QStringList keys = ini.readSection(kParameters);
    const int counted = static_cast<int>(keys.size());
    for (int i = 0; i < counted; ++i)
        presets.items.append(ini.readString(kParameters, QString::number(i)));
    // The map sorts by numeric value, so 10 comes after 9, and keeps the first of two keys with
    // the same number, such as "5" and "05".
    std::map<qint64, QString> beyond;
    for (const QString& key : keys) {
        bool ok = false;
        const qint64 n = key.toLongLong(&ok);
        if (ok && n >= counted) beyond.emplace(n, ini.readString(kParameters, key));
    }
    for (const auto& [n, value] : beyond) presets.items.append(value);
    const int selected = ini.readInteger(kIndex, kInd, 0);
    presets.selected = selected >= 0 && selected < presets.items.size() ? selected : -1;
    return presets;
}

bool savePresets(const QString& path, const ConverterPresets& presets) {
    QDir().mkpath(dataFolder());
    QDir().mkpath(dataFile(QStringLiteral("Playlistsdata")));
    IniFile ini(path);
    // Without this, a shortened list would leave its old higher-numbered keys behind, and
    // loadPresets would bring those presets back.
    ini.eraseSection(kParameters);
    for (qsizetype i = 0; i < presets.items.size(); ++i) {
        ini.writeString(kParameters, QString::number(i), protectValue(presets.items[i]));
    }
    ini.writeInteger(kIndex, kInd, presets.selected);
    return ini.flush();
}

}  // namespace kvl::converter
