/*
 * Maps language-file entries to the places in the two converter windows where their texts appear,
 * and finds the language file to read. Each table row joins a section and key with a built-in text
 * and a target. ConverterFileInfoWindow::applyLanguage walks the table, reads each entry with the
 * built-in text as its fallback, and passes the result to both windows.
 */
#include "converters/ConverterLanguage.h"

#include <QFileInfo>

#include "platform/core/Paths.h"
#include "platform/ini/IniFile.h"

namespace kvl::converter {

namespace {

using T = TextTarget;
// Each row has one target, so a text used in two places needs two rows: MENU/VCAF fills both the
// menu's and the popup's Add Files. Keys are unique only within a section; VCCC occurs in MENU and
// in HINT. The last field marks rows for the video converter alone. Built-in texts are decoded as
// UTF-8 by the reader, so they may hold non-ASCII characters.
constexpr LanguageKey kKeys[] = {
    {"MENU", "VCAF", "Add Files", T::MenuAddFiles, false},
    {"MENU", "VCLP", "Load Playlist", T::MenuLoadPlaylist, false},
    {"MENU", "VCMF", "File", T::MenuFile, false},
    {"MENU", "VCML", "List", T::MenuList, false},
    {"MENU", "VCDS", "Delete Selected", T::MenuDeleteSelected, false},
    {"MENU", "VCCA", "Clear All", T::MenuClearAll, false},
    {"MENU", "VCSA", "Select All", T::MenuSelectAll, false},
    {"MENU", "VCSN", "Select None", T::MenuSelectNone, false},
    {"COLUMNS", "VCLFL", "File", T::ColumnFile, false},
    {"COLUMNS", "VCLFD", "Folder", T::ColumnFolder, false},
    {"MENU", "VCFL", "File Location", T::PopupFileLocation, false},
    {"MENU", "VCAF", "Add Files", T::PopupAddFiles, false},
    {"MENU", "VCLP", "Load Playlist", T::PopupLoadPlaylist, false},
    {"MENU", "VCDS", "Delete Selected", T::PopupDeleteSelected, false},
    {"MENU", "VCPRO", "Properties", T::PopupProperties, false},
    {"LABELS", "VCL4", "Save to:", T::LabelSaveTo, false},
    {"LABELS", "VCL5", "Format:", T::LabelFormat, false},
    {"LABELS", "VCL11", "Naming:", T::LabelNaming, false},
    {"LABELS", "VCL14", "Video Bitrate:", T::LabelVideoBitrate, true},
    {"LABELS", "VCL15", "Frame Rate:", T::LabelFrameRate, true},
    {"LABELS", "VCL12", "Size:", T::LabelSize, true},
    {"LABELS", "VCL8", "Audio Bitrate:", T::LabelAudioBitrate, false},
    {"LABELS", "VCL6", "Sample rate:", T::LabelSampleRate, false},
    {"LABELS", "VCL7", "Channels:", T::LabelChannels, false},
    {"LABELS", "VCL9", "Input:", T::LabelInput, false},
    {"LABELS", "VCL10", "Output:", T::LabelOutput, false},
    {"CHECKBOXES", "VCCB2", "Same Folder", T::CheckSameFolder, false},
    {"CHECKBOXES", "VCCB1", "Use your own parameters:", T::CheckOwnParameters, false},
    {"BUTTONS", "VCB1", "Stop", T::ButtonStop, false},
    {"BUTTONS", "VCB2", "Convert", T::ButtonConvert, false},
    {"BUTTONS", "VCB3", "Delete", T::ButtonDelete, false},
    {"BUTTONS", "VCB4", "Add", T::ButtonAdd, false},
    {"COLUMNS", "VCC1", "Name", T::InfoColumnName, false},
    {"COLUMNS", "VCC2", "Value", T::InfoColumnValue, false},
    {"MENU", "VCCC", "Copy to Clipboard", T::InfoMenuCopy, false},
    {"PAGES", "VCTC", "Properties", T::InfoTabProperties, false},
    {"HINT", "VCCC", "Copy to Clipboard", T::InfoHintCopy, false},
    {"HINT", "AVOCF", "Open Containing Folder", T::InfoHintOpenFolder, false},
    {"HINT", "AVP", "Previous", T::InfoHintPrevious, false},
    {"HINT", "AVN", "Next", T::InfoHintNext, false},
    {"FORMCAPTIONS", "5", "File Info", T::InfoCaption, false},
};

}  // namespace

// The span points into a constant array with static lifetime, so callers may keep it and nothing
// is copied.
std::span<const LanguageKey> languageKeys() {
    return kKeys;
}

// Reads the chosen name from options.ini in the data folder, with English.lng as the default, but
// looks for the file itself beside the program.
QString languageFilePath() {
    const IniFile options(dataFile(QStringLiteral("options.ini")));
    const QString name = options.readString(QStringLiteral("Interface"), QStringLiteral("Language"),
                                            QStringLiteral("English.lng"));
    // Only the last path component is kept, so "sub/German.lng" becomes "German.lng" and the
    // result stays directly inside the Language folder. Whether that file exists is not checked
    // here.
    return executableFolder() + QStringLiteral("/Language/") + QFileInfo(name).fileName();
}

}  // namespace kvl::converter
