/*
 * Turns raw stream data and proxy fields into the strings the radio uses. The functions keep no
 * state between calls, and text taken from a stream goes through tagText for decoding. An absent
 * tag comes back as nullopt, which differs from a tag that is there but empty.
 */
#include "tools/klvRadio/RadioText.h"

#include "platform/core/TextFile.h"

namespace klvRadio {

QString proxyText(bool useProxy, const QString& server, const QString& port, const QString& login,
                  const QString& password) {
    if (!useProxy || server.isEmpty() || port.isEmpty()) return {};
    const QString address = server + QLatin1Char(':') + port;
    if (login.isEmpty() && password.isEmpty()) return address;
    return login + QLatin1Char(':') + password + QLatin1Char('@') + address;
}

HeaderLines headerLines(const QList<QByteArray>& headers) {
    HeaderLines lines;
    for (const QByteArray& header : headers) {
        // Nine bytes are just enough for "icy-name:", the longer prefix; only this copy is
        // lowered, so the stored line keeps its case.
        const QByteArray start = header.left(9).toLower();
        if (start.startsWith("icy-name:")) lines.name = tagText(header);
        if (start.startsWith("icy-url:")) lines.url = tagText(header);
    }
    return lines;
}

std::optional<QString> titleFromMetadata(const QByteArray& metadata) {
    static const QByteArray marker = "StreamTitle='";
    const qsizetype at = metadata.indexOf(marker);
    if (at < 0) return std::nullopt;
    const qsizetype start = at + marker.size();
    // The value ends at its closing quote before the ";" that ends the entry, so a title that
    // holds a ";" of its own stays whole. A block cut short keeps what it has.
    qsizetype end = metadata.indexOf("';", start);
    if (end < 0) {
        end = metadata.size();
        // A lone closing quote at the very end is dropped too. The end > start test keeps the
        // opening quote of a bare "StreamTitle='" from being taken for it, which would make the
        // length -1 and mid() would read that as "the rest".
        if (end > start && metadata[end - 1] == '\'') --end;
    }
    return tagText(metadata.mid(start, end - start));
}

std::optional<QString> titleFromOggComments(const QList<QByteArray>& comments) {
    std::optional<QString> artist;
    std::optional<QString> title;
    for (const QByteArray& comment : comments) {
        if (comment.left(7).toLower() == "artist=") artist = tagText(comment.mid(7));
        if (comment.left(6).toLower() == "title=") title = tagText(comment.mid(6));
    }
    // An artist without a title still gets the dash: "artist-".
    if (artist) return *artist + QLatin1Char('-') + title.value_or(QString());
    return title;
}

int bufferPercent(qint64 buffered, qint64 end) {
    if (buffered < 0 || end <= 0) return 0;
    // The division rounds down: 300 of 400 gives 75, which statusLine still shows as buffering,
    // since it asks for more than 75.
    return static_cast<int>(static_cast<quint64>(buffered) * 100 / static_cast<quint64>(end));
}

QString statusLine(int percent, qint64 connected, bool playing) {
    if (playing || percent > 75 || connected <= 0) return QStringLiteral("connected... ");
    return QStringLiteral("buffering... ") + QString::number(percent) + QLatin1Char('%');
}

QString tagText(const QByteArray& bytes) {
    return kvl::decodeText(bytes);
}

}  // namespace klvRadio
