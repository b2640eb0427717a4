#pragma once
// The converters' interface language: the player's current language file (options.ini
// [Interface] Language, default "English.lng") from the Language folder beside the program. Each
// text has a built-in default, so every control gets a text also without a language file.
#include <QString>
#include <span>

namespace kvl::converter {

// Which control a language text goes to.
enum class TextTarget {
    MenuAddFiles,
    MenuLoadPlaylist,
    MenuFile,
    MenuList,
    MenuDeleteSelected,
    MenuClearAll,
    MenuSelectAll,
    MenuSelectNone,
    ColumnFile,
    ColumnFolder,
    PopupFileLocation,
    PopupAddFiles,
    PopupLoadPlaylist,
    PopupDeleteSelected,
    PopupProperties,
    LabelSaveTo,
    LabelFormat,
    LabelNaming,
    LabelVideoBitrate,
    LabelFrameRate,
    LabelSize,
    LabelAudioBitrate,
    LabelSampleRate,
    LabelChannels,
    LabelInput,
    LabelOutput,
    CheckSameFolder,
    CheckOwnParameters,
    ButtonStop,
    ButtonConvert,
    ButtonDelete,
    ButtonAdd,
    InfoColumnName,
    InfoColumnValue,
    InfoMenuCopy,
    InfoTabProperties,
    InfoHintCopy,
    InfoHintOpenFolder,
    InfoHintPrevious,
    InfoHintNext,
    InfoCaption,
};

struct LanguageKey {
    const char* section;
    const char* key;
    const char* builtIn;
    TextTarget target;
    bool videoOnly;
};

// The keys in the order they are read.
std::span<const LanguageKey> languageKeys();

// The language file the player's options name, beside the running program; the name is taken as
// a plain file name, so options.ini cannot point the converter at another folder.
QString languageFilePath();

}  // namespace kvl::converter
