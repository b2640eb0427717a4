/*
 * Translates between options.ini and a map of texts keyed by value id. read walks the option
 * table, filters it by stage and brings each value into one standard form through readValue.
 * writeExitKeys instead follows the exit order, finds the row of each key and puts the values into
 * an IniFile that is flushed at the end. Both directions, and the Options store, take their map
 * keys from valueId and hotkeyId, so these must stay in step. The object itself holds just the
 * path, and values are read afresh on each call.
 */
#include "player/core/OptionsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cctype>

#include "platform/core/Paths.h"
#include "platform/ini/IniFile.h"

namespace kvl {

using optiontable::Kind;
using optiontable::Option;

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

bool sameName(std::string_view a, std::string_view b) {
    // Equal lengths are needed before the loop, which indexes both texts by the length of the
    // first.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values, which a plain char above 127 can be; hence the
        // casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Int64 is not counted here because its values are not 32-bit; writeExitKeys tests for it
// separately.
bool isNumberKind(Kind kind) {
    return kind != Kind::Text && kind != Kind::FontName && kind != Kind::Int64 &&
           kind != Kind::None;
}

// Texts the file would trim or unquote on reading are written inside one pair of quotes, which
// reading removes again.
QString quotedIfNeeded(const QString& text) {
    if (text.isEmpty()) return text;
    const bool blanks = text.front().isSpace() || text.back().isSpace();
    const bool quotes =
        text.size() >= 2 && text.front() == QLatin1Char('"') && text.back() == QLatin1Char('"');
    // A text already in quotes gets a second pair: "x" is written as ""x"", and reading takes off
    // the outer pair alone. A lone quote character is shorter than a pair and is written as it
    // stands.
    return (blanks || quotes) ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

}  // namespace

QString OptionsFile::defaultPath() {
    return dataFile(QStringLiteral("options.ini"));
}

OptionsFile::OptionsFile(QString path) : path_(std::move(path)) {}

// The parts of one font can share a row name, so the suffix keeps them apart in the map: a name F
// gives F.name, F.colour, F.size and F.style. Without it, one part would overwrite another.
QString OptionsFile::valueId(const Option& row) {
    const QString name = S(row.name);
    switch (row.kind) {
        case Kind::FontName:
            return name + QStringLiteral(".name");
        case Kind::FontColour:
            return name + QStringLiteral(".colour");
        case Kind::FontSize:
            return name + QStringLiteral(".size");
        case Kind::FontStyle:
            return name + QStringLiteral(".style");
        default:
            return name;
    }
}

QString OptionsFile::hotkeyId(int row) {
    return QStringLiteral("ListView1.") + QString::number(row);
}

QString OptionsFile::defaultValue(const Option& row) {
    // A string_view must not be made from a null pointer, so a row without a default counts as
    // empty. Defaults beginning with "@" here stand for paths that depend on the machine or the
    // user and are worked out at run time.
    const std::string_view def = row.def ? row.def : "";
    if (def == "@logo") return QDir(executableFolder()).filePath(QStringLiteral("logo.png"));
    if (def == "@snapshots") {
        QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (pictures.isEmpty()) pictures = QDir::homePath();
        return QDir(pictures).filePath(QStringLiteral("KelvoMediaPlayer"));
    }
    return S(row.def ? row.def : "");
}

QString OptionsFile::readValue(const IniFile& ini, const Option& row) {
    const QString section = S(row.section), key = S(row.key);
    const QString def = defaultValue(row);
    if (row.kind == Kind::Text || row.kind == Kind::FontName) {
        // A text key present with an empty value gives the empty text; just an absent key gives
        // the default.
        if (!ini.valueExists(section, key)) return def;
        return ini.readString(section, key, def).left(kMaxValueLength);
    }
    // For numbers an absent key can read as empty, since an empty text does not parse and so leads
    // to the default as well.
    const QString text = ini.readString(section, key, QString()).left(kMaxValueLength);
    if (row.kind == Kind::Int64) {
        // Only a plain signed decimal number counts; anything else leaves the default.
        bool ok = false;
        // The whole text must be a number: " 007 " gives 7, while "$10" or "12x" gives the
        // default.
        const qint64 v = text.trimmed().toLongLong(&ok, 10);
        return ok ? QString::number(v) : def;
    }
    qint64 v = 0;
    if (!IniFile::parseInteger(text, &v)) return def;
    if (row.kind == Kind::Bool) return v != 0 ? QStringLiteral("1") : QStringLiteral("0");
    // A 32-bit value: colours above 0x7FFFFFFF are the negative system colours.
    return QString::number(static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(v))));
}

OptionValues OptionsFile::read(unsigned stages) const {
    const IniFile ini(path_);
    OptionValues values;
    for (const Option& row : optiontable::kOptions) {
        // Rows without an option id are not skipped here, unlike in Options::load, so their values
        // are in the map too.
        if (!row.section || !(row.stages & stages)) continue;
        values.insert(valueId(row), readValue(ini, row));
    }
    if (stages & optiontable::Start) {
        for (int n = 0; n < optiontable::kHotkeyCount; ++n) {
            const QString key = QString::number(n);
            const QString section = QStringLiteral("HotKeys");
            values.insert(hotkeyId(n), ini.valueExists(section, key)
                                           ? ini.readString(section, key).left(kMaxValueLength)
                                           : hotkeyDefault());
        }
    }
    return values;
}

OptionValues OptionsFile::defaults() {
    OptionValues values;
    for (const Option& row : optiontable::kOptions) {
        if (row.section) values.insert(valueId(row), defaultValue(row));
    }
    for (int n = 0; n < optiontable::kHotkeyCount; ++n) values.insert(hotkeyId(n), hotkeyDefault());
    return values;
}

bool OptionsFile::writeExitKeys(const OptionValues& values) const {
    const QFileInfo info(path_);
    QDir folder = info.absoluteDir();
    // The folder has to exist before the file can be written into it; mkpath also succeeds when it
    // is already there.
    folder.mkpath(QStringLiteral("."));
    folder.mkpath(QStringLiteral("Playlistsdata"));

    IniFile ini(path_);
    for (const optiontable::KeyRef& ref : optiontable::kExitOrder) {
        const Option* row = optiontable::findOption(ref.section, ref.key);
        if (!row) continue;
        // A value missing from the map is written as its default, so an incomplete map still
        // writes the full set of keys.
        const QString value = values.value(valueId(*row), defaultValue(*row));
        const QString section = S(row->section), key = S(row->key);
        if (isNumberKind(row->kind) || row->kind == Kind::Int64) {
            qint64 v = 0;
            // A text that does not parse is replaced by the row's default, so that no broken
            // number reaches the file.
            if (!IniFile::parseInteger(value, &v)) IniFile::parseInteger(defaultValue(*row), &v);
            if (row->kind == Kind::Bool) {
                ini.writeBool(section, key, v != 0);
            } else {
                ini.writeInteger(section, key, v);
            }
        } else {
            ini.writeString(section, key, quotedIfNeeded(value));
        }
    }
    for (int n = 0; n < optiontable::kHotkeyCount; ++n) {
        // Hot-key texts are quoted by the same rule as option texts, so blanks at their ends
        // survive the next reading.
        ini.writeString(QStringLiteral("HotKeys"), QString::number(n),
                        quotedIfNeeded(values.value(hotkeyId(n), hotkeyDefault())));
    }
    return ini.flush();
}

}  // namespace kvl

namespace kvl::optiontable {

// Section and key are compared without regard to ASCII case, and the first match in table order
// wins. The pointer leads into the option table itself, so the caller must not delete it; null
// means that no row has this key.
const Option* findOption(std::string_view section, std::string_view key) {
    for (const Option& row : kOptions) {
        if (row.section && sameName(row.section, section) && sameName(row.key, key)) return &row;
    }
    return nullptr;
}

// Unlike findOption, this compares with case. Where several rows share a name, as font parts can,
// the first one in the table is returned.
const Option* findHolder(std::string_view name) {
    for (const Option& row : kOptions) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

}  // namespace kvl::optiontable
