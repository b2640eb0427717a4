#pragma once
// options.ini, the persistent image of the options store (Options.h). Values travel as the text
// that the file holds (a bool as "1" or "0", a colour as its signed number), keyed by the control
// or member of the settings window that holds them (valueId()). Reading applies the file's rules: a
// number that does not parse, an empty number or an absent key gives the default; a text is cut to
// 2047 characters. Writing opens the file afresh and changes only the keys of the options table, so
// keys that other windows wrote meanwhile ([Interface] Skin, [DefaultRenderer] AudioDevice,
// [PlaybackPos], the main window's sections) stay as they are; the file is replaced atomically.
#include <QHash>
#include <QString>

#include "player/core/OptionsTable.h"

namespace kvl {

class IniFile;

using OptionValues = QHash<QString, QString>;

class OptionsFile {
public:
    static constexpr int kMaxValueLength = 2047;

    // The data folder's options.ini.
    static QString defaultPath();
    explicit OptionsFile(QString path = defaultPath());
    const QString& path() const { return path_; }

    // The id under which a row's value travels: the holder's name, with the part of a font
    // sample (".name", ".colour", ".size", ".style") appended.
    static QString valueId(const optiontable::Option& row);
    static QString hotkeyId(int row);
    // The default of a row as stored text (the logo beside the executable, the snapshot folder
    // under the user's pictures computed here).
    static QString defaultValue(const optiontable::Option& row);
    static QString hotkeyDefault() { return QStringLiteral("-"); }

    // Values of every row read in one of the given stages, in table order (a later row of the
    // same holder wins), plus the hot-key rows when Start is asked for.
    OptionValues read(unsigned stages) const;
    static QString readValue(const IniFile& ini, const optiontable::Option& row);
    // The defaults of every stored row and of the hot-key rows.
    static OptionValues defaults();

    // Creates the data folder and its Playlistsdata folder, then writes every exit key in the
    // exit order and the 77 hot-key keys. False when the file could not be replaced.
    bool writeExitKeys(const OptionValues& values) const;

private:
    QString path_;
};

}  // namespace kvl
