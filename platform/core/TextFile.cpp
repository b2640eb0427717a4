#include "platform/core/TextFile.h"

#include <QFile>
#include <QStringDecoder>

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

QString decodeWindows1252(const QByteArray& bytes) {
    QString out;
    out.resize(bytes.size());
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

bool isValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString decodeText(const QByteArray& bytes, TextEncoding* detected) {
    auto set = [&](TextEncoding e) {
        if (detected) *detected = e;
    };
    // One byte-order mark is taken off; what follows is decoded as it stands, so a second mark
    // stays in the text whatever comes after it.
    auto afterMark = [&](QStringDecoder::Encoding encoding, qsizetype markSize) {
        QStringDecoder d(encoding, QStringDecoder::Flag::ConvertInitialBom);
        return QString(d.decode(QByteArrayView(bytes).sliced(markSize)));
    };
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        set(TextEncoding::Utf8Bom);
        return afterMark(QStringDecoder::Utf8, 3);
    }
    if (bytes.startsWith("\xFF\xFE")) {
        set(TextEncoding::Utf16LE);
        return afterMark(QStringDecoder::Utf16LE, 2);
    }
    if (bytes.startsWith("\xFE\xFF")) {
        set(TextEncoding::Utf16BE);
        return afterMark(QStringDecoder::Utf16BE, 2);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        set(TextEncoding::Utf8);
        return text;
    }
    set(TextEncoding::Windows1252);
    return decodeWindows1252(bytes);
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
            start = i + 1;
        }
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

bool readFileBytes(const QString& path, QByteArray* out, qint64 maxBytes) {
    return readRegularFile(path, out, maxBytes);
}

bool readTextLines(const QString& path, QStringList* lines, TextEncoding* detected) {
    QByteArray bytes;
    if (!readFileBytes(path, &bytes)) return false;
    *lines = splitLines(decodeText(bytes, detected));
    return true;
}

QByteArray encodeLines(const QStringList& lines, bool withBom, const char* lineEnd) {
    QByteArray out;
    if (withBom) out.append("\xEF\xBB\xBF");
    for (const QString& line : lines) {
        out.append(line.toUtf8());
        out.append(lineEnd);
    }
    return out;
}

bool writeFileAtomic(const QString& path, const QByteArray& data, QString* error) {
    FileReplacement file(path);
    const bool written = file.begin(false, FileReplacement::IfMissing::Create) &&
                         file.write(data) && file.commit(false);
    if (!written && error) *error = file.errorString();
    return written;
}

}  // namespace kvl
