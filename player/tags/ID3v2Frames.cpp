// The content accessors of TID3v2Tag: text, comment, URL and picture frames, and the frames that
// hold one number or record (recording time, track length, play counter, album colours, bit rate,
// sample cache, sample count). Getters read a decoded copy of the frame; setters write plain data.
#include <QDate>
#include <QFile>
#include <QStringDecoder>
#include <QTime>
#include <cmath>
#include <cstring>

#include "ID3v2Library.h"
#include "platform/core/RegularFile.h"
#include "platform/core/TextFile.h"

namespace {

// A cursor over a frame's decoded data. Reading past the end gives what was there.
class DataReader {
public:
    // Keeps a reference, not a copy, so the array must outlive the reader; the getters below
    // declare their data just before it, in the same scope.
    explicit DataReader(const QByteArray& data) : data_(data) {}

    bool atEnd() const { return pos_ >= data_.size(); }
    // At the end it returns false and leaves b as it was, which is why callers set their variable
    // to 0 first.
    bool byte(uint8_t& b) {
        if (atEnd()) return false;
        b = uint8_t(data_[pos_++]);
        return true;
    }
    // Bytes up to a zero byte (consumed) or the end.
    QByteArray bytesToZero() {
        // From the start of "abc\0de" the first call gives "abc" and moves to offset 4, the next
        // gives "de" and moves to the end. A string without a terminator is thus accepted, as the
        // last one in a frame often lacks it.
        const qsizetype end = data_.indexOf('\0', pos_);
        const qsizetype stop = end < 0 ? data_.size() : end;
        QByteArray out = data_.mid(pos_, stop - pos_);
        pos_ = end < 0 ? data_.size() : end + 1;
        return out;
    }
    // 16-bit units up to a zero unit (consumed) or the end; a lone last byte is dropped.
    QString unitsToZero(bool bigEndian) {
        QString out;
        // Steps by whole units from the current position, so two zero bytes that belong to
        // different units do not end the string: 41 00 00 01 in little-endian order is U+0041,
        // U+0100.
        while (pos_ + 1 < data_.size()) {
            const uint8_t a = uint8_t(data_[pos_]), b = uint8_t(data_[pos_ + 1]);
            pos_ += 2;
            const char16_t unit = bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
            if (unit == 0) return out;
            out.append(QChar(unit));
        }
        pos_ = data_.size();
        return out;
    }
    // The exchange moves the cursor to the end and hands the old position to mid(). Zero bytes are
    // kept, as picture data needs.
    QByteArray rest() { return data_.mid(std::exchange(pos_, data_.size())); }
    bool startsWith(uint8_t a, uint8_t b) const {
        return pos_ + 1 < data_.size() && uint8_t(data_[pos_]) == a &&
               uint8_t(data_[pos_ + 1]) == b;
    }
    void skip(qsizetype n) { pos_ = std::min(pos_ + n, data_.size()); }

private:
    const QByteArray& data_;
    // Stays between 0 and the size of the data: each method checks or clamps before it moves.
    qsizetype pos_ = 0;
};

// 8-bit text: UTF-8 when the bytes are valid UTF-8, else Windows-1252 (a superset of the
// ISO-8859-1 the format names), so tags made on Windows read as they were meant.
QString decode8Bit(const QByteArray& bytes) {
    // Stateless, so that a sequence cut off at the end counts as invalid.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // Decoding comes first because hasError() reports on the decoding already done. The lone byte
    // E9 is not valid UTF-8, so it is read as Windows-1252 and gives "é", while C3 A9 gives the
    // same letter as UTF-8.
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? kvl::decodeWindows1252(bytes) : text;
}

// A UTF-16 string of encoding 1: its byte-order mark says the order, and a string without one
// (as some writers leave descriptions) is taken as little-endian.
QString readMarkedUnits(DataReader& r) {
    // The mark is consumed here and never becomes part of the text. FE FF 00 41 and FF FE 41 00
    // both give "A".
    if (r.startsWith(0xFE, 0xFF)) {
        r.skip(2);
        return r.unitsToZero(true);
    }
    if (r.startsWith(0xFF, 0xFE)) r.skip(2);
    return r.unitsToZero(false);
}

// A description or text in the given encoding, up to its terminator.
QString readEncoded(DataReader& r, uint8_t encoding) {
    // Encoding 2 is big-endian without a mark, so a mark found there would stay in the text.
    // Encoding 3 has no Windows-1252 fallback: invalid bytes become replacement characters. An
    // unknown encoding gives an empty string and leaves the cursor where it was.
    switch (encoding) {
        case 0:
            return decode8Bit(r.bytesToZero());
        case 1:
            return readMarkedUnits(r);
        case 2:
            return r.unitsToZero(true);
        case 3:
            return QString::fromUtf8(r.bytesToZero());
        default:
            return {};
    }
}

// Low byte first whatever the byte order of the machine, with neither mark nor terminator;
// marked16 adds both. A character outside the 16-bit range takes two units, written one after the
// other.
QByteArray utf16le(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// Every UTF-16 string of an encoding-1 frame, descriptions included, carries its byte-order
// mark: readers that follow the format (FFmpeg among them) drop a frame whose string lacks it.
QByteArray marked16(const QString& text) {
    // "A" becomes FF FE 41 00 00 00, and an empty string still becomes FF FE 00 00. The explicit
    // lengths matter because the terminator consists of zero bytes.
    return QByteArray("\xFF\xFE", 2) + utf16le(text) + QByteArray(2, '\0');
}

// The index is the picture type number stored in the frame, so the order must not change.
// APICType2Str and APICTypeStr2No both depend on it, and entry 0 is their answer for unknown
// input.
constexpr std::array<const char*, 21> PictureTypeNames = {
    "Other",
    "32x32 pixels 'file icon' (PNG only)",
    "Other file icon",
    "Cover (front)",
    "Cover (back)",
    "Leaflet page",
    "Media (e.g. label side of CD)",
    "Lead artist/lead performer/soloist",
    "Artist/performer",
    "Conductor",
    "Band/Orchestra",
    "Composer",
    "Lyricist/text writer",
    "Recording Location",
    "During recording",
    "During performance",
    "Movie/video screen capture",
    "A bright coloured fish",
    "Illustration",
    "Band/artist logotype",
    "Publisher/Studio logotype",
};

// Day 0 of the date-time values: 1900-01-01 is day 2.
const QDate DateTimeEpoch(1899, 12, 30);

// Date-time values as days since the epoch with the time of day as the fraction; before the
// epoch the fraction still counts forward from midnight.
TDateTime toDateTime(const QDate& date, const QTime& time) {
    // The sign belongs to the day count and the fraction is a distance from midnight. 06:00 on
    // 1899-12-31 is 1.25, and 06:00 on 1899-12-29 is -1.25, not -0.75.
    const double days = double(DateTimeEpoch.daysTo(date));
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
    return days >= 0 ? days + fraction : days - fraction;
}

void fromDateTime(TDateTime value, QDate& date, QTime& time) {
    // Truncation towards zero with the absolute fraction undoes toDateTime: -1.25 splits into day
    // -1 and 0.25 of a day, which is 06:00. Rounding down instead would give day -2.
    const double days = std::trunc(value);
    qint64 msecs = std::llround(std::fabs(value - days) * 86400000.0);
    qint64 wholeDays = qint64(days);
    // Rounding to milliseconds can reach a full day, which is no valid QTime. 1.9999999999 gives
    // day 1 and 86400000 ms, and becomes day 2 at 00:00.
    if (msecs >= 86400000) {
        msecs -= 86400000;
        wholeDays += value >= 0 ? 1 : -1;
    }
    date = DateTimeEpoch.addDays(wholeDays);
    time = QTime::fromMSecsSinceStartOfDay(int(msecs));
}

// The zero byte is the text encoding, 8-bit, and the digits run to the end of the frame without a
// terminator: 4000 becomes 00 34 30 30 30. SetTLEN and SetSEFC both store their number this way.
QByteArray decimalAfterZero(qint64 value) {
    return QByteArray(1, '\0') + QByteArray::number(value);
}

// The 80-bit x87 extended format: 64-bit mantissa with its integer bit, 15-bit exponent, sign;
// little-endian.
QByteArray encodeExtended(long double value) {
    QByteArray out(10, '\0');
    uint16_t signExp = 0;
    uint64_t mantissa = 0;
    // signbit rather than a comparison with 0, so that negative zero keeps its sign too.
    if (std::signbit(value)) signExp = 0x8000;
    const long double a = std::fabs(value);
    if (std::isnan(a)) {
        signExp |= 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(a)) {
        signExp |= 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (a != 0) {
        int e = 0;
        const long double m = std::frexp(a, &e);  // a = m * 2^e, m in [0.5, 1)
        // frexp gives a fraction from 0.5, while the format counts from 1, hence the -1; 16383 is
        // the exponent bias. For 320, m is 0.625 and e is 9, so biased is 16391 (0x4007), the
        // mantissa is A000000000000000 in hex, and the bytes are seven zeros, A0, 07, 40.
        int biased = e - 1 + 16383;
        if (biased <= 0) {  // subnormal
            // Exponent field 0 has the same scale as field 1, so the mantissa is shifted right by
            // 1 - biased places and loses its integer bit. With biased 0 it is m * 2^63.
            mantissa = uint64_t(std::ldexp(m, 64 + biased - 1));
            biased = 0;
        } else {
            // m is below 1, so the product stays below 2^64 and fits, and because m is at least
            // 0.5 the top bit, the format's explicit integer bit, is set.
            mantissa = uint64_t(std::ldexp(m, 64));
        }
        signExp |= uint16_t(biased);
    }
    // Built by shifts instead of copying the long double, whose size and layout differ between
    // platforms.
    for (int i = 0; i < 8; ++i) out[i] = char(mantissa >> (8 * i));
    out[8] = char(signExp & 0xFF);
    out[9] = char(signExp >> 8);
    return out;
}

long double decodeExtended(const QByteArray& bytes) {
    uint8_t b[10] = {};
    // Bytes past the tenth are ignored. In shorter data the missing bytes count as zero, and those
    // are the high ones with exponent and sign; empty data therefore gives 0.
    std::memcpy(b, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), 10)));
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i) mantissa = mantissa << 8 | b[i];
    const uint16_t signExp = uint16_t(b[9] << 8 | b[8]);
    const int exponent = signExp & 0x7FFF;
    long double value;
    // The shift drops the integer bit, so just the fraction bits tell infinity (all zero) from
    // NaN. Otherwise the mantissa is scaled as an integer, hence the further 63: for 320 the power
    // is 16391 - 16383 - 63 = -55. Exponent field 0 is read as 1, matching the subnormal case of
    // encodeExtended.
    if (exponent == 0x7FFF)
        value = (mantissa << 1) ? std::numeric_limits<long double>::quiet_NaN()
                                : std::numeric_limits<long double>::infinity();
    else
        value =
            std::ldexp(static_cast<long double>(mantissa), (exponent ? exponent : 1) - 16383 - 63);
    return (signExp & 0x8000) ? -value : value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Helpers

QString LanguageIDtoString(const TLanguageID& LanguageID) {
    // Zero bytes are skipped rather than taken as the end, so an identifier of three zeros gives
    // an empty string.
    QString out;
    for (char c : LanguageID)
        if (c) out.append(QChar::fromLatin1(c));
    return out;
}

// Copies what fits and nothing more: no terminator is added and the rest of the buffer keeps its
// contents, so a caller that may pass a short string must clear the buffer first.
void AnsiStringToPAnsiChar(const QByteArray& S, char* Buffer, int BufferSize) {
    std::memcpy(Buffer, S.constData(), size_t(std::min<qsizetype>(BufferSize, S.size())));
}

QString APICType2Str(int PictureType) {
    // Any number outside the table reads as "Other", so a type byte from a damaged frame cannot
    // index past the end.
    if (PictureType < 0 || PictureType >= int(PictureTypeNames.size())) return PictureTypeNames[0];
    return QString::fromLatin1(PictureTypeNames[size_t(PictureType)]);
}

// The match is exact, letter case included. An unknown name gives 0, the same as "Other", so the
// result alone does not show whether the name was found.
int APICTypeStr2No(const QString& PictureType) {
    for (size_t i = 0; i < PictureTypeNames.size(); ++i)
        if (PictureType == QLatin1String(PictureTypeNames[i])) return int(i);
    return 0;
}

// Writes the form that ID3v2TDRCDecodeTime reads by position; 2.5 gives "1900-01-01T12:00:00".
// Milliseconds are dropped, not rounded.
QString ID3v2TDRCEncodeTime(TDateTime DateTime) {
    QDate date;
    QTime time;
    fromDateTime(DateTime, date, time);
    // Two digits per part keep the fields behind the year at fixed positions.
    const auto part = [](int v) {
        const QString s = QString::number(v);
        return s.size() == 1 ? QStringLiteral("0") + s : s;
    };
    return part(date.year()) + '-' + part(date.month()) + '-' + part(date.day()) + 'T' +
           part(time.hour()) + ':' + part(time.minute()) + ':' + part(time.second());
}

std::optional<TDateTime> ID3v2TDRCDecodeTime(const QString& Text) {
    // from counts characters from 1. A part that is missing or not a number gives 0, which the
    // defaults below turn into a usable date.
    const auto number = [&](int from, int count) {
        bool ok = false;
        const int v = Text.mid(from - 1, count).toInt(&ok);
        return ok ? v : 0;
    };
    // The separators are not checked, just skipped by position. "2019" gives 2019-01-01 00:00,
    // "2019-06" gives the first of June, and empty text gives 2000-01-01. A number that is present
    // but out of range, such as month 13, gives no value.
    int year = number(1, 4), month = number(6, 2), day = number(9, 2);
    const int hour = number(12, 2), minute = number(15, 2), second = number(18, 2);
    if (year == 0) year = 2000;
    if (month == 0) month = 1;
    if (day == 0) day = 1;
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second))
        return std::nullopt;
    return toDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// ---------------------------------------------------------------------------------------------
// Forms by identifier

int TID3v2Tag::frameForReading(const QByteArray& FrameID) const {
    // Zero-filled first because a FrameID shorter than four bytes overwrites only its own length.
    // The result is an index, negative when the tag has no such frame.
    TFrameID id{};
    AnsiStringToPAnsiChar(FrameID, id.data(), 4);
    return FrameExists(id);
}

// May change the tag: an absent frame is added before the setter has data for it. Getters must use
// frameForReading, or a mere read would create frames.
int TID3v2Tag::frameForWriting(const QByteArray& FrameID) {
    const int index = frameForReading(FrameID);
    return index >= 0 ? index : AddFrame(FrameID);
}

// The common last step of most setters. They build the complete content first, so a frame is
// replaced as a whole; when there is no frame at the index the tag stays as it was.
bool TID3v2Tag::setFrameData(int FrameIndex, const QByteArray& data) {
    TID3v2Frame* frame = frameAt(FrameIndex);
    if (!frame) return false;
    frame->SetPlainData(data);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Text

QString TID3v2Tag::GetUnicodeText(int FrameIndex) {
    const TID3v2Frame* frame = frameAt(FrameIndex);
    QByteArray data;
    if (!frame || !frame->DecodedData(&data)) return {};
    DataReader r(data);
    uint8_t encoding = 0;
    if (!r.byte(encoding)) return {};
    // Reads up to the first terminator, so a frame that holds several strings gives the first one.
    return readEncoded(r, encoding);
}

QString TID3v2Tag::GetUnicodeText(const QByteArray& FrameID) {
    // A negative index from the lookup is passed on as it is; the form by index answers it like
    // any other index without a frame. The other getters by identifier work the same way.
    return GetUnicodeText(frameForReading(FrameID));
}

bool TID3v2Tag::SetUnicodeText(int FrameIndex, const QString& Text) {
    // The first byte, 1, says UTF-16 with a mark, which can hold any text. "Hi" is stored as 01 FF
    // FE 48 00 69 00 00 00.
    return setFrameData(FrameIndex, QByteArray(1, '\x01') + marked16(Text));
}

bool TID3v2Tag::SetUnicodeText(const QByteArray& FrameID, const QString& Text) {
    return SetUnicodeText(frameForWriting(FrameID), Text);
}

// ---------------------------------------------------------------------------------------------
// Comment layout

QString TID3v2Tag::GetUnicodeContent(int FrameIndex, TLanguageID& LanguageID,
                                     QString& Description) {
    // Cleared before the first check, so an early return never leaves values of a previous frame
    // in the caller's variables.
    LanguageID = {};
    Description.clear();
    const TID3v2Frame* frame = frameAt(FrameIndex);
    QByteArray data;
    if (!frame || !frame->DecodedData(&data)) return {};
    DataReader r(data);
    uint8_t encoding = 0;
    if (!r.byte(encoding)) return {};
    // Three raw bytes that the encoding does not affect. A frame that ends among them leaves those
    // already read in LanguageID.
    for (char& c : LanguageID) {
        uint8_t b = 0;
        if (!r.byte(b)) return {};
        c = char(b);
    }
    // With an unknown encoding the end of the description cannot be found, so neither string is
    // read; the language is still returned.
    if (encoding > 3) return {};
    Description = readEncoded(r, encoding);
    // Here the text starts right behind the description's terminator. With encoding 1 it has a
    // mark of its own, which the lines below look for.
    if (encoding != 1) return readEncoded(r, encoding);
    if (r.startsWith(0xFE, 0xFF)) return readMarkedUnits(r);
    // Otherwise the text starts behind its byte-order mark FF FE.
    for (uint8_t b = 0; r.byte(b);) {
        // Passes over stray bytes between description and text: 00 00 FF FE 41 00 still gives "A".
        // When no mark is found the text is empty, although readMarkedUnits accepts a description
        // without one.
        if (b != 0xFF) continue;
        if (!r.byte(b)) break;
        if (b == 0xFE) return r.unitsToZero(false);
    }
    return {};
}

QString TID3v2Tag::GetUnicodeContent(const QByteArray& FrameID, TLanguageID& LanguageID,
                                     QString& Description) {
    LanguageID = {};
    Description.clear();
    return GetUnicodeContent(frameForReading(FrameID), LanguageID, Description);
}

bool TID3v2Tag::SetUnicodeContent(int FrameIndex, const QString& Content,
                                  const TLanguageID& LanguageID, const QString& Description) {
    // Order in the frame: encoding, language, description, text. For "eng", no description and the
    // text "A" that is 01, 65 6E 67, FF FE 00 00, FF FE 41 00 00 00.
    QByteArray data(1, '\x01');
    // The length is given because the identifier has no terminator and may contain zeros; the
    // description must start at offset 4.
    data.append(LanguageID.data(), 3);
    data += marked16(Description) + marked16(Content);
    return setFrameData(FrameIndex, data);
}

bool TID3v2Tag::SetUnicodeContent(const QByteArray& FrameID, const QString& Content,
                                  const TLanguageID& LanguageID, const QString& Description) {
    return SetUnicodeContent(frameForWriting(FrameID), Content, LanguageID, Description);
}

// Comment and lyrics frames have the same layout, so these methods and the lyrics ones below
// merely pass on to the content methods. A change to the layout there affects both kinds.
QString TID3v2Tag::GetUnicodeComment(int FrameIndex, TLanguageID& LanguageID,
                                     QString& Description) {
    return GetUnicodeContent(FrameIndex, LanguageID, Description);
}
QString TID3v2Tag::GetUnicodeComment(const QByteArray& FrameID, TLanguageID& LanguageID,
                                     QString& Description) {
    return GetUnicodeContent(FrameID, LanguageID, Description);
}
bool TID3v2Tag::SetUnicodeComment(int FrameIndex, const QString& Comment,
                                  const TLanguageID& LanguageID, const QString& Description) {
    return SetUnicodeContent(FrameIndex, Comment, LanguageID, Description);
}
bool TID3v2Tag::SetUnicodeComment(const QByteArray& FrameID, const QString& Comment,
                                  const TLanguageID& LanguageID, const QString& Description) {
    return SetUnicodeContent(FrameID, Comment, LanguageID, Description);
}
QString TID3v2Tag::GetUnicodeLyrics(int FrameIndex, TLanguageID& LanguageID, QString& Description) {
    return GetUnicodeContent(FrameIndex, LanguageID, Description);
}
QString TID3v2Tag::GetUnicodeLyrics(const QByteArray& FrameID, TLanguageID& LanguageID,
                                    QString& Description) {
    return GetUnicodeContent(FrameID, LanguageID, Description);
}
bool TID3v2Tag::SetUnicodeLyrics(int FrameIndex, const QString& Lyrics,
                                 const TLanguageID& LanguageID, const QString& Description) {
    return SetUnicodeContent(FrameIndex, Lyrics, LanguageID, Description);
}
bool TID3v2Tag::SetUnicodeLyrics(const QByteArray& FrameID, const QString& Lyrics,
                                 const TLanguageID& LanguageID, const QString& Description) {
    return SetUnicodeContent(FrameID, Lyrics, LanguageID, Description);
}

// ---------------------------------------------------------------------------------------------
// User URL layout

QByteArray TID3v2Tag::GetUnicodeURL(int FrameIndex, QString& Description) {
    Description.clear();
    const TID3v2Frame* frame = frameAt(FrameIndex);
    QByteArray data;
    if (!frame || !frame->DecodedData(&data)) return {};
    DataReader r(data);
    uint8_t encoding = 0;
    if (!r.byte(encoding)) return {};
    // The description has to be read even if it is not wanted, since its terminator is what marks
    // the start of the URL.
    Description = readEncoded(r, encoding);
    // The encoding covers the description alone; the URL is single bytes, returned undecoded, up
    // to a zero byte or the end of the frame.
    return r.bytesToZero();
}

QByteArray TID3v2Tag::GetUnicodeURL(const QByteArray& FrameID, QString& Description) {
    Description.clear();
    return GetUnicodeURL(frameForReading(FrameID), Description);
}

bool TID3v2Tag::SetUnicodeURL(int FrameIndex, const QByteArray& URL, const QString& Description) {
    // The URL is last and gets no terminator: the end of the frame ends it.
    return setFrameData(FrameIndex, QByteArray(1, '\x01') + marked16(Description) + URL);
}

bool TID3v2Tag::SetUnicodeURL(const QByteArray& FrameID, const QByteArray& URL,
                              const QString& Description) {
    return SetUnicodeURL(frameForWriting(FrameID), URL, Description);
}

// ---------------------------------------------------------------------------------------------
// Pictures

bool TID3v2Tag::GetUnicodeCoverPictureStream(int FrameIndex, QByteArray& PictureStream,
                                             QByteArray& MIMEType, QString& Description,
                                             int& CoverType) {
    // On failure the picture is empty, but the other three arguments keep what the caller had in
    // them. The form by identifier clears those as well.
    PictureStream.clear();
    const TID3v2Frame* frame = frameAt(FrameIndex);
    QByteArray data;
    if (!frame || !frame->DecodedData(&data)) return false;
    DataReader r(data);
    uint8_t encoding = 0, type = 0;
    if (!r.byte(encoding)) return false;
    // Single bytes whatever the encoding says. Held in a local, as the description is, so that the
    // caller's values change only once the frame has proved long enough.
    const QByteArray mime = r.bytesToZero();
    if (!r.byte(type)) return false;
    const QString description = readEncoded(r, encoding);
    // Everything behind the description, zero bytes included. It has to come last, because the
    // picture has no length of its own and starts where the description ends.
    PictureStream = r.rest();
    MIMEType = mime;
    Description = description;
    CoverType = type;
    return true;
}

bool TID3v2Tag::GetUnicodeCoverPictureStream(const QByteArray& FrameID, QByteArray& PictureStream,
                                             QByteArray& MIMEType, QString& Description,
                                             int& CoverType) {
    // The form by index leaves these alone when it fails, so they are cleared here and an absent
    // picture does not appear with an older one's type or description.
    MIMEType.clear();
    Description.clear();
    CoverType = 0;
    return GetUnicodeCoverPictureStream(frameForReading(FrameID), PictureStream, MIMEType,
                                        Description, CoverType);
}

bool TID3v2Tag::SetUnicodeCoverPictureFromStream(int FrameIndex, const QString& Description,
                                                 const QByteArray& PictureStream,
                                                 const QByteArray& MIMEType, int CoverType) {
    // Order in the frame: encoding, MIME type with one zero byte, picture type, description,
    // picture. The MIME type ends with a single zero although the encoding is UTF-16, which is how
    // the getter reads it.
    QByteArray data(1, '\x01');
    data += MIMEType + QByteArray(1, '\0');
    // The type has one byte in the frame, so just the low eight bits are kept: 3 is stored as 03,
    // and 259 would be too.
    data.append(char(CoverType & 0xFF));
    data += marked16(Description) + PictureStream;
    return setFrameData(FrameIndex, data);
}

bool TID3v2Tag::SetUnicodeCoverPictureFromStream(const QByteArray& FrameID,
                                                 const QString& Description,
                                                 const QByteArray& PictureStream,
                                                 const QByteArray& MIMEType, int CoverType) {
    return SetUnicodeCoverPictureFromStream(frameForWriting(FrameID), Description, PictureStream,
                                            MIMEType, CoverType);
}

bool TID3v2Tag::SetUnicodeCoverPictureFromFile(int FrameIndex, const QString& Description,
                                               const QString& PictureFileName,
                                               const QByteArray& MIMEType, int CoverType) {
    QByteArray picture;
    // The frame is looked up first, so that no file is read for an index without one. When the
    // file cannot be read the frame keeps its old picture.
    if (!frameAt(FrameIndex) ||
        !kvl::readRegularFile(PictureFileName, &picture, kvl::kPictureReadCap))
        return false;
    return SetUnicodeCoverPictureFromStream(FrameIndex, Description, picture, MIMEType, CoverType);
}

bool TID3v2Tag::SetUnicodeCoverPictureFromFile(const QByteArray& FrameID,
                                               const QString& Description,
                                               const QString& PictureFileName,
                                               const QByteArray& MIMEType, int CoverType) {
    // Tested before frameForWriting, which would otherwise add an empty picture frame for a path
    // that does not exist.
    if (!QFile::exists(PictureFileName)) return false;
    return SetUnicodeCoverPictureFromFile(frameForWriting(FrameID), Description, PictureFileName,
                                          MIMEType, CoverType);
}

// ---------------------------------------------------------------------------------------------
// Recording time and track length

TDateTime TID3v2Tag::GetRecordingTime(int FrameIndex) {
    const TID3v2Frame* frame = frameAt(FrameIndex);
    QByteArray data;
    // The empty check protects data[0] below. The 0 returned here is also a real value, midnight
    // of the epoch, so a caller that must tell them apart has to check for the frame itself.
    if (!frame || !frame->DecodedData(&data) || data.isEmpty()) return 0;
    DataReader r(data);
    // The time is accepted with or without a leading encoding byte of 0. Left in place, that zero
    // would end the string at once, and the empty text would decode as 2000-01-01.
    if (data[0] == '\0') r.skip(1);
    return ID3v2TDRCDecodeTime(QString::fromLatin1(r.bytesToZero())).value_or(0);
}

TDateTime TID3v2Tag::GetRecordingTime(const QByteArray& FrameID) {
    return GetRecordingTime(frameForReading(FrameID));
}

bool TID3v2Tag::SetRecordingTime(int FrameIndex, TDateTime DateTime) {
    return setFrameData(FrameIndex, ID3v2TDRCEncodeTime(DateTime).toLatin1());
}

bool TID3v2Tag::SetRecordingTime(const QByteArray& FrameID, TDateTime DateTime) {
    return SetRecordingTime(frameForWriting(FrameID), DateTime);
}

bool TID3v2Tag::SetTLEN(int FrameIndex, int TLEN) {
    return setFrameData(FrameIndex, decimalAfterZero(TLEN));
}

bool TID3v2Tag::SetTLEN(const QByteArray& FrameID, int TLEN) {
    return SetTLEN(frameForWriting(FrameID), TLEN);
}

// ---------------------------------------------------------------------------------------------
// Play counter, album colours, bit rate

uint32_t TID3v2Tag::GetPlayCount(int FrameIndex) {
    const TID3v2Frame* frame = frameAt(FrameIndex);
    QByteArray data;
    if (!frame || !frame->DecodedData(&data)) return 0;
    uint32_t count = 0;
    // Most significant byte first, for any length: 00 00 01 02 is 258. In a counter longer than
    // four bytes the higher ones are shifted out, leaving the low 32 bits; an empty frame gives 0.
    // The cast stops bytes from 80 up being extended with their sign.
    for (const char c : data) count = (count << 8) | uint8_t(c);
    return count;
}

uint32_t TID3v2Tag::GetPlayCount(const QByteArray& FrameID) {
    return GetPlayCount(frameForReading(FrameID));
}

bool TID3v2Tag::SetPlayCount(int FrameIndex, uint32_t PlayCount) {
    // Big-endian, unlike the colours and the sample cache header below, and in four bytes even for
    // small counts.
    const char bytes[4] = {char(PlayCount >> 24), char(PlayCount >> 16), char(PlayCount >> 8),
                           char(PlayCount)};
    return setFrameData(FrameIndex, QByteArray(bytes, 4));
}

bool TID3v2Tag::SetPlayCount(const QByteArray& FrameID, uint32_t PlayCount) {
    return SetPlayCount(frameForWriting(FrameID), PlayCount);
}

bool TID3v2Tag::GetAlbumColors(int FrameIndex, uint32_t& TitleColor, uint32_t& TextColor) {
    const TID3v2Frame* frame = frameAt(FrameIndex);
    QByteArray data;
    if (!frame || !frame->DecodedData(&data)) return false;
    // Little-endian values; bytes missing in a short frame leave the argument's bytes as they were.
    for (int i = 0; i < std::min<qsizetype>(data.size(), 8); ++i) {
        // Bytes 0 to 3 belong to the title colour and 4 to 7 to the text colour; byte 5 goes into
        // bits 8 to 15 of TextColor. Since old bits can survive, the caller should set both
        // arguments beforehand.
        uint32_t& target = i < 4 ? TitleColor : TextColor;
        const int shift = 8 * (i % 4);
        target = (target & ~(0xFFu << shift)) | (uint32_t(uint8_t(data[i])) << shift);
    }
    return true;
}

bool TID3v2Tag::GetAlbumColors(const QByteArray& FrameID, uint32_t& TitleColor,
                               uint32_t& TextColor) {
    return GetAlbumColors(frameForReading(FrameID), TitleColor, TextColor);
}

bool TID3v2Tag::SetAlbumColors(int FrameIndex, uint32_t TitleColor, uint32_t TextColor) {
    QByteArray data(8, '\0');
    for (int i = 0; i < 4; ++i) {
        // 0x00112233 is stored as 33 22 11 00.
        data[i] = char(TitleColor >> (8 * i));
        data[4 + i] = char(TextColor >> (8 * i));
    }
    return setFrameData(FrameIndex, data);
}

bool TID3v2Tag::SetAlbumColors(const QByteArray& FrameID, uint32_t TitleColor, uint32_t TextColor) {
    return SetAlbumColors(frameForWriting(FrameID), TitleColor, TextColor);
}

long double TID3v2Tag::GetSEBR(int FrameIndex) {
    const TID3v2Frame* frame = frameAt(FrameIndex);
    QByteArray data;
    if (!frame || !frame->DecodedData(&data)) return 0;
    // Absent and empty frames both give 0, so 0 does not show that a bit rate was stored.
    return decodeExtended(data);
}

long double TID3v2Tag::GetSEBR(const QByteArray& FrameID) {
    return GetSEBR(frameForReading(FrameID));
}

bool TID3v2Tag::SetSEBR(int FrameIndex, long double BitRate) {
    return setFrameData(FrameIndex, encodeExtended(BitRate));
}

bool TID3v2Tag::SetSEBR(const QByteArray& FrameID, long double BitRate) {
    return SetSEBR(frameForWriting(FrameID), BitRate);
}

// ---------------------------------------------------------------------------------------------
// Sample cache and sample count

TID3v2SampleCache TID3v2Tag::GetSampleCache(int FrameIndex, bool ForceDecompression,
                                            uint8_t& Version, int& Channels) {
    TID3v2Frame* frame = frameAt(FrameIndex);
    if (!frame || frame->Stream.isEmpty()) return {};
    // What data without the marker means: version 1, two channels. They are set after the check
    // above, so without a frame or data the caller's values stay unchanged.
    Version = 1;
    Channels = 2;
    // The frame is decoded in place, so a later save writes it plain.
    if (frame->Unsynchronised) frame->RemoveUnsynchronisation();
    // Has to follow the removal of unsynchronisation, because the inserted bytes lie within the
    // compressed data and would spoil it. ForceDecompression is for data that is compressed
    // without the frame saying so.
    if (frame->Compressed || ForceDecompression) frame->DeCompress();
    const QByteArray& data = frame->Stream;
    // Does no range check of its own; the size tests before each call are what keep it inside the
    // data.
    const auto le32 = [&](qsizetype at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(data[at + i]);
        return v;
    };
    // Without the marker of four 0x55 bytes there is no header, and the whole content is the
    // cache.
    if (data.size() < 4 || le32(0) != 0x55555555u) return data;
    if (data.size() < 5) return {};
    Version = uint8_t(data[4]);
    if (data.size() < 9) return {};
    // Counts the header bytes behind this field, not the nine before them.
    const uint32_t headerLength = le32(5);
    qsizetype start = 9;
    if (Version == ID3V2LIBRARY_SESC_VERSION2 && headerLength >= 4) {
        if (data.size() < 13) return {};
        Channels = int(le32(9));
        // The 4 bytes of the channel count are already within the 13. A header length of 4 puts
        // the cache at 13, and 8 puts it at 17, past fields not read here. The minimum keeps a
        // huge length from overflowing the sum.
        start = 13 + qsizetype(std::min<uint32_t>(headerLength - 4, uint32_t(data.size())));
    }
    // A header said to reach past the end gives an empty cache.
    return data.mid(std::min(start, data.size()));
}

bool TID3v2Tag::SetSampleCache(int FrameIndex, const TID3v2SampleCache& SESC, int Channels) {
    TID3v2Frame* frame = frameAt(FrameIndex);
    if (!frame) return false;
    QByteArray data("\x55\x55\x55\x55", 4);
    data.append(char(ID3V2LIBRARY_SESC_VERSION2));
    // Header length and channel count. The length is 4 because the count is the one field behind
    // it, so the cache starts at offset 13, where GetSampleCache expects it.
    const uint32_t values[2] = {4, uint32_t(Channels)};
    for (const uint32_t v : values)
        for (int i = 0; i < 4; ++i) data.append(char(v >> (8 * i)));
    frame->SetPlainData(data + SESC);
    // The new content is already in the frame at this point, so false from here, unlike false for
    // a missing frame, does not mean that the frame is unchanged.
    return frame->Compress();
}

int64_t TID3v2Tag::GetSEFC(int FrameIndex) {
    const TID3v2Frame* frame = frameAt(FrameIndex);
    QByteArray data;
    // -1 means that there is no count to read: no frame, no data, or an encoding other than 0.
    // Text that is present but not a number, such as "12x", gives 0 instead.
    if (!frame || !frame->DecodedData(&data) || data.isEmpty()) return -1;
    if (data[0] != '\0') return -1;
    DataReader r(data);
    r.skip(1);
    bool ok = false;
    const qint64 value = r.bytesToZero().toLongLong(&ok);
    return ok ? value : 0;
}

bool TID3v2Tag::SetSEFC(int FrameIndex, int64_t SEFC) {
    return setFrameData(FrameIndex, decimalAfterZero(SEFC));
}
