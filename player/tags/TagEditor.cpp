/*
 * Moves seven text fields between audio files and the tag editor, choosing the reader or writer by
 * the lower-cased file extension. readTagEditorFields fills the fields from the MP3, FLAC, WavPack
 * or FFmpeg reader, or from the playlist entry for other formats; saveTagEditorFields sends them
 * to one of three writers or answers NotWritable. The functions keep no state between calls, so a
 * save works on the file as it is at that moment, not as it was when the fields were read. The
 * genre helpers turn ID3v2 genre codes into names and build the list offered in the genre box.
 */
#include "player/tags/TagEditor.h"

#include <QCollator>
#include <algorithm>
#include <array>
#include <utility>

#include "player/tags/Fileinfo.h"
#include "player/tags/Flac.h"
#include "player/tags/ID3v2Library.h"
#include "player/tags/StreamTags.h"
#include "player/tags/Wavpack.h"

namespace kvl {

namespace {

// The ten names the genre box spells differently from the genre table.
constexpr std::array<std::pair<const char*, const char*>, 10> kBoxSpellings = {{
    {"A capella", "A Cappella"},
    {"AlternRock", "Alt. Rock"},
    {"BritPop", "Brit Pop"},
    {"Christian Gangsta Rap", "Christian Gangsta"},
    {"Drum & Bass", "Drum & Base"},
    {"Fast Fusion", "Fast-Fusion"},
    {"Folk-Rock", "Folk/Rock"},
    {"Gangsta", "Gangsta Rap"},
    {"Psychadelic", "Psychedelic"},
    {"Top 40", "Top40"},
}};

// The language code written into a new comment frame: the editor has no field for it.
constexpr TLanguageID kCommentLanguage{'e', 'n', 'g'};

bool isOneOf(const QString& ext, std::initializer_list<const char*> list) {
    return std::any_of(list.begin(), list.end(),
                       [&](const char* e) { return ext == QLatin1String(e); });
}

// Returns empty fields and no cover for any load result but success, so a file without a tag looks
// the same as one that cannot be read.
TagEditorRead readMp3(const QString& path) {
    TagEditorRead out;
    TID3v2Tag tag;
    if (tag.LoadFromFile(path) != ID3V2LIBRARY_SUCCESS) return out;
    TagEditorFields& f = out.Fields;
    f.Title = tag.GetUnicodeText(QByteArray("TIT2"));
    f.Artist = tag.GetUnicodeText(QByteArray("TPE1"));
    f.Album = tag.GetUnicodeText(QByteArray("TALB"));
    f.Year = tag.GetUnicodeText(QByteArray("TYER"));
    f.Genre = genreFromId3Text(tag.GetUnicodeText(QByteArray("TCON")));
    f.Track = tag.GetUnicodeText(QByteArray("TRCK"));
    // The call fills in language and description, but the editor has no field for them and they
    // are dropped.
    TLanguageID language{};
    QString description;
    f.Comment = tag.GetUnicodeComment(QByteArray("COMM"), language, description);
    const int apic = tag.FrameExists(QByteArray("APIC"));
    // FrameExists gives an index, so 0 is a valid find and a negative value means there is no such
    // frame. The cover is set only once its stream has been read, so a set Cover has been filled
    // by a successful read.
    if (apic >= 0) {
        TagEditorCover cover;
        QString pictureDescription;
        int type = 0;
        if (tag.GetUnicodeCoverPictureStream(apic, cover.Data, cover.MimeType, pictureDescription,
                                             type))
            out.Cover = std::move(cover);
    }
    return out;
}

// Changes the tag already in the file instead of building a new one from the seven fields, so the
// load result decides whether writing may go ahead.
TagSaveResult saveMp3(const QString& path, const TagEditorFields& f) {
    TID3v2Tag tag;
    const int loaded = tag.LoadFromFile(path);
    // These two results stop the save before the fallback below, which would otherwise take them
    // for a file without a tag and start an empty one over it.
    if (loaded == ID3V2LIBRARY_ERROR_OPENING_FILE ||
        loaded == ID3V2LIBRARY_ERROR_NOT_SUPPORTED_VERSION)
        return TagSaveResult::Failed;
    if (loaded == ID3V2LIBRARY_SUCCESS) {
        if (!tag.LoadedWhole()) return TagSaveResult::Failed;
    } else {
        tag.Clear();  // no tag: the new one starts empty
    }
    const std::array<std::pair<const char*, const QString*>, 6> texts = {{
        {"TIT2", &f.Title},
        {"TPE1", &f.Artist},
        {"TALB", &f.Album},
        {"TYER", &f.Year},
        {"TCON", &f.Genre},
        {"TRCK", &f.Track},
    }};
    // Empty texts are passed on too, so a field the user has cleared reaches the tag. A setter
    // that fails returns before SaveToFile is called.
    for (const auto& [id, text] : texts)
        if (!tag.SetUnicodeText(QByteArray(id), *text)) return TagSaveResult::Failed;
    if (!f.Comment.isEmpty() &&
        !tag.SetUnicodeComment(QByteArray("COMM"), f.Comment, kCommentLanguage, QString()))
        return TagSaveResult::Failed;
    return tag.SaveToFile(path) == ID3V2LIBRARY_SUCCESS ? TagSaveResult::Saved
                                                        : TagSaveResult::Failed;
}

// All seven comments in one update of the file.
TagSaveResult saveFlac(const QString& path, const TagEditorFields& f) {
    // Year is stored as DATE and Track as TRACKNUMBER; readTagEditorFields maps the same pairs
    // back, so both places must change together.
    const QList<Flac::Comment> comments = {
        {QStringLiteral("TITLE"), f.Title},     {QStringLiteral("ARTIST"), f.Artist},
        {QStringLiteral("ALBUM"), f.Album},     {QStringLiteral("DATE"), f.Year},
        {QStringLiteral("GENRE"), f.Genre},     {QStringLiteral("TRACKNUMBER"), f.Track},
        {QStringLiteral("COMMENT"), f.Comment},
    };
    return Flac().WriteTags(path, comments) ? TagSaveResult::Saved : TagSaveResult::Failed;
}

// All seven items in one update of the file.
TagSaveResult saveWavpack(const QString& path, const TagEditorFields& f) {
    // The number selects the item and the rows follow the editor's field order, which is why the
    // numbers jump: year is 4, genre 7, track 5 and comment 3.
    const QList<Wavpack::Item> items = {
        {0, f.Title}, {1, f.Artist}, {2, f.Album},   {4, f.Year},
        {7, f.Genre}, {5, f.Track},  {3, f.Comment},
    };
    return Wavpack().WriteTagItems(path, items) ? TagSaveResult::Saved : TagSaveResult::Failed;
}

}  // namespace

QString genreFromId3Text(const QString& text) {
    // Gives nothing both for text that is no integer and for a number without a name, so the
    // callers below can return the original text in either case.
    const auto byNumber = [&](const QString& digits) -> std::optional<QString> {
        bool ok = false;
        const int n = digits.toInt(&ok);
        if (!ok) return std::nullopt;
        const QString name = genreName(n);
        if (name.isEmpty()) return std::nullopt;
        return name;
    };
    if (text.startsWith(u'(')) {
        const qsizetype close = text.indexOf(u')');
        // For "(17)Live" the bracket closes at 3 and mid(1, 2) gives "17"; the rest is dropped
        // once the number has a name. "()" closes at 1 and a missing bracket gives -1, so both
        // keep their text.
        if (close > 1)
            if (auto name = byNumber(text.mid(1, close - 1))) return *name;
        return text;
    }
    if (auto name = byNumber(text)) return *name;
    return text;
}

QStringList genreBoxItems() {
    QStringList items;
    items.reserve(GenreCount);
    for (const char* name : GenreNames) {
        QString item = QString::fromLatin1(name);
        // The loop goes on after a match, so no box spelling may equal the table name of a later
        // row, or the item would be replaced twice.
        for (const auto& [table, box] : kBoxSpellings)
            if (item == QLatin1String(table)) item = QString::fromLatin1(box);
        items.append(item);
    }
    // Works on a copy because remove changes the string in place. "Fast-Fusion" becomes
    // "fastfusion", while spaces stay and count in the order.
    const auto key = [](const QString& s) { return QString(s).remove(u'-').toCaseFolded(); };
    // Sorting comes after the respelling, so items stand where their displayed names belong. Names
    // with equal keys keep their table order.
    std::stable_sort(items.begin(), items.end(),
                     [&](const QString& a, const QString& b) { return key(a) < key(b); });
    return items;
}

// The name returned is the format TForm5::showCover hands to QImage. An empty one makes it show no
// picture.
QByteArray coverImageFormat(const QByteArray& mimeType) {
    if (mimeType == "image/jpeg" || mimeType == "image/jpg") return "JPEG";
    if (mimeType == "image/bmp") return "BMP";
    if (mimeType == "image/gif") return "GIF";
    if (mimeType == "image/png") return "PNG";
    return {};
}

TagEditorRead readTagEditorFields(const QString& path,
                                  const std::optional<TagEditorEntryTexts>& entry) {
    TagEditorRead out;
    if (path.isEmpty()) return out;
    const QString ext = GetFileExtension(path).toLower();
    TagEditorFields& f = out.Fields;
    if (ext == u"mp3") return readMp3(path);
    if (isOneOf(ext, {"flac", "fla"})) {
        Flac flac;
        flac.ReadTags(path);
        const Flac::FlacTag& t = flac.Tags;
        // The values are matched by position with TagEditorFields: title, artist, album, year,
        // genre, track, comment. All are QString, so the compiler would not notice two that are
        // swapped; the lists below follow the same rule.
        f = {t.Title, t.Artist, t.Album, t.Date, t.Genre, t.TrackNumber, t.Comment};
    } else if (ext == u"wv") {
        Wavpack wavpack;
        wavpack.ReadTags(path);
        const Wavpack::WavpackTag& t = wavpack.Tags;
        f = {t.Title, t.Artist, t.Album, t.Year, t.Genre, t.Track, t.Comment};
    } else if (isOneOf(ext, {"aac", "spx", "mpc", "tta"})) {
        const StreamTags s = readStreamTags(path, ext);
        // A file FFmpeg could not open leaves the fields empty.
        if (s.Opened) {
            const TagTexts& t = s.Tags;
            f = {t.Title, t.Artist, t.Album, t.Year, t.Genre, t.Track, s.Comment};
        }
    } else if (entry && entry->Path == path) {
        // The path check above keeps the texts of another file out when the playlist has changed
        // under the window. An entry carries no comment, hence the empty last field.
        f = {entry->Title, entry->Artist, entry->Album, entry->Year,
             entry->Genre, entry->Track,  QString()};
    }
    return out;
}

// The formats read through FFmpeg or taken from a playlist entry have no writer here and end in
// NotWritable.
TagSaveResult saveTagEditorFields(const QString& path, const TagEditorFields& fields) {
    const QString ext = GetFileExtension(path).toLower();
    if (ext == u"mp3") return saveMp3(path, fields);
    if (isOneOf(ext, {"flac", "fla"})) return saveFlac(path, fields);
    if (ext == u"wv") return saveWavpack(path, fields);
    return TagSaveResult::NotWritable;
}

}  // namespace kvl
