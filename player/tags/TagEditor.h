#pragma once
// The tag editor's plain work, without widgets: the seven fields of a file read by its extension,
// written back into MP3 (ID3v2 frames), FLAC (Vorbis comments) and WavPack (APE items) files, the
// genre box's items and the reading of an ID3v2 genre text. The window (TForm5) only moves the
// fields between its controls and these functions.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace kvl {

struct TagEditorFields {
    QString Title, Artist, Album, Year, Genre, Track, Comment;
    bool operator==(const TagEditorFields&) const = default;
};

// A cover picture as the file holds it: its own bytes and the MIME type they were stored under.
struct TagEditorCover {
    QByteArray Data;
    QByteArray MimeType;
};

struct TagEditorRead {
    TagEditorFields Fields;
    std::optional<TagEditorCover> Cover;  // the first APIC frame of an MP3, when it has one
};

// The texts of the playlist entry the window was opened from, used for formats the editor has no
// reader of its own for.
struct TagEditorEntryTexts {
    QString Path, Title, Artist, Album, Year, Genre, Track;
};

// Reads path by its extension. `entry` is the playlist entry the window was opened from (none when
// it was opened for a file outside a playlist); its texts are used only for the other formats and
// only when its path is path itself.
TagEditorRead readTagEditorFields(const QString& path,
                                  const std::optional<TagEditorEntryTexts>& entry = {});

enum class TagSaveResult {
    Saved,
    NotWritable,  // a format the editor shows but never writes: nothing is done, nothing shown
    Failed,       // the file could not be written (read-only, unreadable tag, writer failure)
};

// Writes the fields into path by its extension. An MP3 tag that could not be read whole, or one of
// a version the writer cannot produce, is left as it is and reported Failed, never written shorter.
TagSaveResult saveTagEditorFields(const QString& path, const TagEditorFields& fields);

// What the genre box shows for an ID3v2 genre text: "(17)", "(17)Live" and "17" give "Rock";
// a number without a name, or a text that is not one of those forms, is shown as it stands.
QString genreFromId3Text(const QString& text);

// The genre box's items: the 148 names with their editor spellings, ordered case-insensitively
// with hyphens ignored.
QStringList genreBoxItems();

// The picture types the editor decodes a cover as, by MIME type compared exactly ("image/jpeg",
// "image/jpg", "image/bmp", "image/gif", "image/png"); empty for any other type.
QByteArray coverImageFormat(const QByteArray& mimeType);

}  // namespace kvl
