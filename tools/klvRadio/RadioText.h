#pragma once
// The radio's text rules, apart from its windows: the proxy text handed to the audio engine, the
// station lines picked from a stream's headers, the title taken from its metadata, and the
// buffering line.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace klvRadio {

// "Server:Port", or "Login:Password@Server:Port" when either of the two is given; empty (no proxy)
// unless the proxy is used and both Server and Port are filled in.
QString proxyText(bool useProxy, const QString& server, const QString& port, const QString& login,
                  const QString& password);

// The station-name and station-address lines among the header strings: each whole string that
// begins with "icy-name:" or "icy-url:" (in any case), the last of each kind.
struct HeaderLines {
    std::optional<QString> name;
    std::optional<QString> url;
};
HeaderLines headerLines(const QList<QByteArray>& headers);

// The title of an ICY metadata block: the value of StreamTitle='...'. nullopt when the block has
// no title, so the title line keeps what it shows.
std::optional<QString> titleFromMetadata(const QByteArray& metadata);
// "artist-title", or the title alone, from Ogg comments (the last of each key counts); nullopt
// with neither.
std::optional<QString> titleFromOggComments(const QList<QByteArray>& comments);

// The buffer's fill in percent; 0 when either position is unknown or the length is 0.
int bufferPercent(qint64 buffered, qint64 end);
// "connected... " while the stream plays (not stalled for want of data), above 75 % or once the
// download has ended (connected 0, or the stream is gone, -1); else "buffering... N%". A station
// that sends its sound as fast as it plays keeps its buffer as full as it first got: the line
// says "buffering" only while the sound waits for data.
QString statusLine(int percent, qint64 connected, bool playing);

// Text of a tag: UTF-8 where the bytes are valid UTF-8, else Windows-1252.
QString tagText(const QByteArray& bytes);

}  // namespace klvRadio
