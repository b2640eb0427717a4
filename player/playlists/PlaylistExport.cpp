/*
 * Encodes a playlist as an HTML page or a semicolon-separated table, both in UTF-8, and writes the
 * result to a file. Each encoder builds the complete output in memory, passes texts through its
 * format's escaping helper and numbers entries by their position. The filter index of the export
 * call picks the encoder.
 */
#include "player/playlists/PlaylistExport.h"

#include "platform/core/TextFile.h"

namespace kvl {

namespace {

// The UTF-8 byte order mark, which lets programs recognise the encoding instead of assuming a
// local code page.
const char kBom[] = "\xEF\xBB\xBF";

// Working character by character in one pass keeps the ampersands that the escapes bring in from
// being escaped again.
QString htmlEscaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '&':
                out += QLatin1String("&amp;");
                break;
            case '<':
                out += QLatin1String("&lt;");
                break;
            case '>':
                out += QLatin1String("&gt;");
                break;
            case '"':
                out += QLatin1String("&quot;");
                break;
            default:
                out += c;
        }
    }
    return out;
}

QString csvField(const QString& text) {
    const bool quote = text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quote) return text;
    QString inner = text;
    // Inner quotes are doubled before the outer pair is added, so the outer pair stays single:
    // a;"b" becomes "a;""b""".
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

}  // namespace

QByteArray encodeHtmlExport(const Playlist& playlist) {
    QByteArray out(kBom);
    out.append(
        "<html><head><title>Kelvo Media Player</title><style type=\"text/css\">H1 {font-family: "
        "Verdana, Arial, Helvetica, sans-serif;}P { font-family: 'Times New Roman', Times, serif; "
        "color: white;}</style></head><body bgcolor=\"#000000\"><P>\r\n");
    for (int i = 0; i < playlist.count(); ++i) {
        out.append(QByteArray::number(i + 1)).append(". ");
        out.append(htmlEscaped(playlist.at(i).fileName()).toUtf8()).append("</br>\r\n");
    }
    out.append("</P></body></html>\r\n");
    return out;
}

QByteArray encodeCsvExport(const Playlist& playlist) {
    QByteArray out(kBom);
    out.append(QStringLiteral("Title; #; Artist; Album; Track \u2116; Year; Duration; Genre; "
                              "Bitrate; File name; File path; Ext\r\n")
                   .toUtf8());
    for (int i = 0; i < playlist.count(); ++i) {
        const EntryRef e = playlist.at(i);
        QStringList fields;
        fields.reserve(PlaylistEntry::FieldCount);
        for (int f = 0; f < PlaylistEntry::FieldCount; ++f) {
            // The stored Number text is passed over, since moving or sorting entries does not
            // renew it.
            fields.append(f == PlaylistEntry::NumberField ? QString::number(i + 1)
                                                          : csvField(e.field(f)));
        }
        out.append(fields.join(QLatin1String("; ")).toUtf8()).append("\r\n");
    }
    return out;
}

// Filter 2 gives the table and every other value the page; the result is that of the file write.
bool exportPlaylist(const Playlist& playlist, const QString& file, int filterIndex) {
    return writeFileAtomic(
        file, filterIndex == 2 ? encodeCsvExport(playlist) : encodeHtmlExport(playlist));
}

}  // namespace kvl
