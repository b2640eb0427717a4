#pragma once
// What tells the two converters apart: the video converter framesmith and the audio converter
// tonesmith share one implementation, and these values are where they differ.
#include <QString>
#include <QStringList>

namespace kvl::converter {

enum class ConverterKind { Video, Audio };

// Both converters take this one lock, so only one converter of either kind runs at a time.
inline constexpr char kConverterMutexName[] =
    "KelvoplayerConverter-088FA840-B10D-11D3-BC36-006067709674";
inline constexpr char kStartArgument[] = "-start";
inline constexpr char kWindowClass[] = "TForm1";
// The code word the player puts on its WM_COPYDATA to a converter.
inline constexpr quint64 kConverterCopyDataCode = 1;

QString windowCaption(ConverterKind kind);
QString programName(ConverterKind kind);
// framesmith.ini or conv.ini, in the data folder.
QString presetsFileName(ConverterKind kind);
// Extensions (lower case, no dot) that a file sent by the player must have to be taken.
QStringList intakeExtensions(ConverterKind kind);
// Filters of the Add Files dialog: one combined entry, then one per extension.
QStringList addFilesFilters(ConverterKind kind);
QStringList loadPlaylistFilters();

}  // namespace kvl::converter
