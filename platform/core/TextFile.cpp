/*
 * Reads text files of uncertain encoding into QStrings and writes lines back. Bytes come in
 * through RegularFile, decodeText picks the encoding from a byte-order mark or from UTF-8
 * validity, and splitLines cuts the result. Lines that had to be read as Windows-1252 can be
 * remembered in a TextsAsRead; handing the same object to encodeLines later gives those lines
 * their original bytes again. Writing goes through FileReplacement.
 */
#include "platform/core/TextFile.h"

#include <sys/stat.h>

#include <QFile>
#include <QStringDecoder>
#include <QUtf8StringView>

#include "platform/core/FileReplacement.h"
#include "platform/core/RegularFile.h"

namespace kvl {

namespace {
// Windows-1252 characters 0x80..0x9F; undefined positions map to the C1 control of that value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

// Cannot fail: each byte gives exactly one character, so the result is as long as the input. Only
// 0x80 to 0x9F need the table; 0xE9, for instance, becomes U+00E9 directly.
QString decodeWindows1252(QByteArrayView bytes) {
    QString out;
    out.resize(bytes.size());
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

bool isValidUtf8(QByteArrayView bytes) {
    return QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8();
}

namespace {

// UTF-8 as it stands: a byte-order mark inside is a character like any other.
QString fromUtf8(QByteArrayView bytes) {
    QStringDecoder d(QStringDecoder::Utf8,
                     QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return d.decode(bytes);
}

}  // namespace

QString decodeLine(QByteArrayView bytes) {
    return isValidUtf8(bytes) ? fromUtf8(bytes) : decodeWindows1252(bytes);
}

void TextsAsRead::remember(const QString& text, QByteArrayView bytes) {
    // Valid UTF-8 needs no entry, since toUtf8() restores it. A text with a line break is refused
    // because entries stand for single lines.
    if (bytes.contains('\n') || bytes.contains('\r') || isValidUtf8(bytes)) return;
    // Keeps an entry only when the bytes really decode to this text, so encode() cannot return
    // bytes of some other text.
    if (decodeWindows1252(bytes) != text) return;
    bytes_.insert(text, bytes.toByteArray());
}

// A line edited since it was read no longer matches its key and is written as UTF-8.
QByteArray TextsAsRead::encode(const QString& text) const {
    const auto it = bytes_.constFind(text);
    return it == bytes_.cend() ? text.toUtf8() : *it;
}

void TextsAsRead::merge(const TextsAsRead& other) {
    for (auto it = other.bytes_.cbegin(); it != other.bytes_.cend(); ++it)
        bytes_.insert(it.key(), it.value());
}

namespace {

// Text without a byte-order mark, line by line. Line ends are ASCII bytes that no UTF-8 sequence
// holds, so cutting at them never splits a character.
QString decodeLines(QByteArrayView bytes, bool* fellBack, TextsAsRead* asRead) {
    // Most files are UTF-8 throughout: one check, one decode.
    if (isValidUtf8(bytes)) return fromUtf8(bytes);
    *fellBack = true;
    QString out;
    out.reserve(bytes.size());
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    // Each round takes one line and the whole run of line ends after it, so p moves on even when
    // the line is empty. In a file mixing encodings, only the lines that are not UTF-8 are read as
    // Windows-1252.
    for (const char* p = begin; p < end;) {
        const char* stop = p;
        while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
        const QByteArrayView line(p, stop - p);
        if (isValidUtf8(line)) {
            out.append(fromUtf8(line));
        } else {
            const QString text = decodeWindows1252(line);
            if (asRead) asRead->remember(text, line);
            out.append(text);
        }
        const char* next = stop;
        while (next < end && (*next == '\n' || *next == '\r')) ++next;
        // The line ends are copied unchanged, since splitLines still has to tell CR LF from two
        // separate breaks.
        out.append(QLatin1String(stop, next - stop));
        p = next;
    }
    return out;
}

}  // namespace

QString decodeText(const QByteArray& bytes, TextEncoding* detected, TextsAsRead* asRead) {
    auto set = [&](TextEncoding e) {
        if (detected) *detected = e;
    };
    // One byte-order mark is taken off; what follows is decoded as it stands, so a second mark
    // stays in the text whatever comes after it.
    auto afterMark = [&](QStringDecoder::Encoding encoding, qsizetype markSize) {
        // Without ConvertInitialBom the decoder would drop a second mark at the start of the
        // remaining bytes.
        QStringDecoder d(encoding, QStringDecoder::Flag::ConvertInitialBom);
        return QString(d.decode(QByteArrayView(bytes).sliced(markSize)));
    };
    if (bytes.startsWith("\xFF\xFE")) {
        set(TextEncoding::Utf16LE);
        return afterMark(QStringDecoder::Utf16LE, 2);
    }
    if (bytes.startsWith("\xFE\xFF")) {
        set(TextEncoding::Utf16BE);
        return afterMark(QStringDecoder::Utf16BE, 2);
    }
    // A UTF-8 mark says UTF-8; a line that is none all the same is read as the others would be.
    const bool mark = bytes.startsWith("\xEF\xBB\xBF");
    bool fellBack = false;
    // The mark decides the reported encoding even when some line fell back; without a mark, a
    // single such line makes it Windows1252. An empty file counts as Utf8.
    QString text = decodeLines(QByteArrayView(bytes).sliced(mark ? 3 : 0), &fellBack, asRead);
    set(mark ? TextEncoding::Utf8Bom : fellBack ? TextEncoding::Windows1252 : TextEncoding::Utf8);
    return text;
}

// Accepts LF, CR and CR LF, also mixed: "a\r\n\nb\r" gives "a", "" and "b".
QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            lines.append(text.mid(start, i - start));
            // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
            start = i + 1;
        }
    }
    // A break at the very end starts no further line, and empty text gives an empty list.
    if (start < n) lines.append(text.mid(start));
    return lines;
}

bool readFileBytes(const QString& path, QByteArray* out, FileIdentity* identity,
                   qint64 maxBytes) {
    RegularFile file(path);
    if (!file) return false;
    if (identity) {
        struct stat st {};
        // Taken from the open descriptor, so the identity belongs to the file whose bytes are
        // read, even if the path is renamed over meanwhile. It is set before the read and stays
        // set when the read fails.
        if (::fstat(file.descriptor(), &st) != 0) return false;
        *identity = {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
    }
    return readRegularFile(file, out, maxBytes);
}

CappedRead readFileBytesCapped(const QString& path, qint64 maxBytes, QByteArray* out) {
    bool tooLarge = false;
    if (readRegularFile(path, out, maxBytes, &tooLarge)) return CappedRead::Read;
    return tooLarge ? CappedRead::TooLarge : CappedRead::Unreadable;
}

QString tooLargeText(const QString& kind, const QString& path, qint64 maxBytes) {
    constexpr qint64 kMegabyte = 1024 * 1024;
    // Whole megabytes show as MB, anything else as KB rounded down: 1572864 bytes is "1536 KB".
    const QString size = maxBytes % kMegabyte == 0
                             ? QStringLiteral("%1 MB").arg(maxBytes / kMegabyte)
                             : QStringLiteral("%1 KB").arg(maxBytes / 1024);
    // One arg() call fills all three places at once, so a "%3" inside the path is left as it is.
    return QStringLiteral("The %1 %2 is larger than %3; it is not loaded.").arg(kind, path, size);
}

bool readTextLines(const QString& path, QStringList* lines, TextEncoding* detected,
                   TextsAsRead* asRead) {
    QByteArray bytes;
    // On failure *lines and *detected keep their former values.
    if (!readFileBytes(path, &bytes)) return false;
    *lines = splitLines(decodeText(bytes, detected, asRead));
    return true;
}

QByteArray encodeLines(const QStringList& lines, bool withBom, const char* lineEnd,
                       const TextsAsRead* asRead) {
    QByteArray out;
    if (withBom) out.append("\xEF\xBB\xBF");
    for (const QString& line : lines) {
        out.append(asRead ? asRead->encode(line) : line.toUtf8());
        // The last line gets a line end too; splitLines makes no extra line of it when the file is
        // read again.
        out.append(lineEnd);
    }
    return out;
}

bool writeFileAtomic(const QString& path, const QByteArray& data, QString* error) {
    FileReplacement file(path);
    // The chain stops at the first step that fails, so errorString() tells of that step, and the
    // destructor then removes the uncommitted new file.
    const bool written = file.begin(false, FileReplacement::IfMissing::Create) &&
                         file.write(data) && file.commit(false);
    if (!written && error) *error = file.errorString();
    return written;
}

}  // namespace kvl
