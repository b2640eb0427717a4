// ID3v2 frames, extended headers, unsynchronisation, compression, CRC-32, and the loading,
// saving and removing of whole tags.
#include "ID3v2Library.h"

#include <zlib.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "platform/core/FileReplacement.h"
#include "platform/core/RegularFile.h"

namespace {

constexpr qint64 RemoveBlockSize = 61440;
constexpr qint64 ApplyBlockSize = 30720;
constexpr qint64 CopyBlockSize = 1 << 16;
// Inflated frame data never grows past what a tag could hold.
constexpr qsizetype MaxInflatedSize = qsizetype(1) << 28;

// Reads up to count bytes, never asking for (or allocating) more than the device still holds.
QByteArray readBounded(QIODevice& device, qint64 count) {
    QByteArray result;
    if (count <= 0) return result;
    if (!device.isSequential())
        count = std::min(count, std::max<qint64>(0, device.bytesAvailable()));
    while (count > 0) {
        const QByteArray block = device.read(std::min(count, CopyBlockSize));
        if (block.isEmpty()) break;
        result += block;
        count -= block.size();
    }
    return result;
}

// Reads exactly n bytes into buffer; bytes past the end of the device read as zero.
qint64 readZeroFilled(QIODevice& device, void* buffer, qint64 n) {
    std::memset(buffer, 0, size_t(n));
    const qint64 got = device.read(static_cast<char*>(buffer), n);
    return std::max<qint64>(got, 0);
}

uint32_t bigEndian32(const uint8_t* b) {
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

void putBigEndian32(uint32_t v, uint8_t* b) {
    b[0] = uint8_t(v >> 24);
    b[1] = uint8_t(v >> 16);
    b[2] = uint8_t(v >> 8);
    b[3] = uint8_t(v);
}

uint32_t syncSafeValue(const uint8_t* b) {
    uint32_t v = 0;
    UnSyncSafe(b, 4, v);
    return v;
}

// A size kept as its four bytes in file order, decoded as a syncsafe integer.
uint32_t decodeCodedSize(uint32_t coded) {
    uint8_t b[4];
    putBigEndian32(coded, b);
    return syncSafeValue(b);
}

bool writeAll(QIODevice& device, const char* data, qint64 n) {
    return n == 0 || device.write(data, n) == n;
}

bool writeAll(QIODevice& device, const QByteArray& data) {
    return writeAll(device, data.constData(), data.size());
}

bool inflateData(const QByteArray& in, QByteArray* out) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    QByteArray result;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = uInt(in.size());
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        result.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
        if (result.size() > MaxInflatedSize)
            rc = Z_MEM_ERROR;
        else if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)
            rc = Z_DATA_ERROR;
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return false;
    *out = result;
    return true;
}

bool allZero(const QByteArray& bytes, qsizetype from) {
    return std::all_of(bytes.cbegin() + std::min(from, bytes.size()), bytes.cend(),
                       [](char c) { return c == 0; });
}

qsizetype trailingZeros(const QByteArray& bytes) {
    qsizetype n = 0;
    while (n < bytes.size() && bytes[bytes.size() - 1 - n] == 0) ++n;
    return n;
}

qsizetype zeroRun(const QByteArray& bytes, qsizetype from) {
    qsizetype at = from;
    while (at < bytes.size() && bytes[at] == 0) ++at;
    return at - from;
}

// Whether ten bytes at `at` begin with a footer's identifier "3DI" (nothing else is checked: a
// writer that sets the flag and writes its footer carelessly still has one).
bool footerAt(QFile& file, qint64 at) {
    char footer[10];
    return file.seek(at) && file.read(footer, 10) == 10 && std::memcmp(footer, "3DI", 3) == 0;
}

// The room of the tag at the start of a file: the header, the body its size field gives and a
// version-2.4 footer when one is really there (a flag alone claims no bytes). A size field
// reaching past the end of the file is wrong, so the room is then where the frames and their zero
// padding really end, and nothing behind them is taken. 0 when the file does not start with a
// tag; -1 when its room cannot be told.
qint64 existingTagRoom(QFile& file) {
    if (!file.seek(0)) return -1;
    uint8_t header[10];
    const qint64 got = file.read(reinterpret_cast<char*>(header), 10);
    if (got < 0) return -1;
    if (got < 3 || std::memcmp(header, ID3v2ID.data(), 3) != 0) return 0;
    if (got < 10) return -1;
    const qint64 declared = qint64(syncSafeValue(header + 6)) + 10;
    if (declared <= file.size()) {
        const bool footer = header[3] == 4 && (header[5] & 0x10) && footerAt(file, declared);
        return declared + (footer ? 10 : 0);
    }
    TID3v2Tag found;
    if (!file.seek(0) || found.LoadFromStream(file) != ID3V2LIBRARY_SUCCESS) return -1;
    return found.LoadedWhole() ? found.LoadedExtent() : -1;
}

// The new file of a replacement as a device, unbuffered so that a short write (a full disk, the
// file-size limit) shows in write()'s count.
bool openReplacement(const kvl::FileReplacement& replacement, QFile& out) {
    return out.open(replacement.newFile(), QIODevice::WriteOnly | QIODevice::Unbuffered,
                    QFileDevice::DontCloseHandle);
}

bool copyFrom(QFile& source, qint64 offset, QIODevice& dest) {
    if (offset >= source.size()) return true;
    if (!source.seek(offset)) return false;
    for (;;) {
        const QByteArray block = source.read(CopyBlockSize);
        if (block.isEmpty()) return source.atEnd();
        if (!writeAll(dest, block)) return false;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Syncsafe integers, byte order, CRC-32

void SyncSafe(uint32_t Value, uint8_t* Buffer, int Count) {
    for (int i = Count - 1; i >= 0; --i) {
        Buffer[i] = uint8_t(Value & 0x7F);
        Value >>= 7;
    }
}

void UnSyncSafe(const uint8_t* Buffer, int Count, uint32_t& Value) {
    Value = 0;
    for (int i = 0; i < Count; ++i) Value = (Value << 7) | (Buffer[i] & 0x7F);
}

uint32_t ReverseBytes(uint32_t Value) {
    return (Value >> 24) | ((Value >> 8) & 0xFF00) | ((Value << 8) & 0xFF0000) | (Value << 24);
}

uint16_t Swap16(uint16_t Value) {
    return uint16_t((Value >> 8) | (Value << 8));
}

static constexpr std::array<uint32_t, 256> makeCrc32Table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

const std::array<uint32_t, 256> CRC32Table = makeCrc32Table();

void CalcCRC32(const void* Buffer, qsizetype Length, uint32_t& CRC) {
    const auto* p = static_cast<const uint8_t*>(Buffer);
    for (qsizetype i = 0; i < Length; ++i) CRC = CRC32Table[(CRC ^ p[i]) & 0xFF] ^ (CRC >> 8);
}

bool CalculateStreamCRC32(const QByteArray& Stream, uint32_t& CRC) {
    CRC = 0xFFFFFFFFu;
    const bool hasData = !Stream.isEmpty();
    if (hasData) CalcCRC32(Stream.constData(), Stream.size(), CRC);
    CRC = ~CRC;
    return hasData;
}

// ---------------------------------------------------------------------------------------------
// Unsynchronisation

bool RemoveUnsynchronisationScheme(QIODevice& Source, QIODevice& Dest, int BytesToRead) {
    QByteArray in(RemoveBlockSize, Qt::Uninitialized);
    QByteArray out(RemoveBlockSize, Qt::Uninitialized);
    bool lastWasFF = false;
    qint64 left = BytesToRead;
    while (left > 0) {
        const qint64 want = std::min(left, RemoveBlockSize);
        if (Source.read(in.data(), want) != want) return false;
        qsizetype n = 0;
        for (qint64 i = 0; i < want; ++i) {
            const uint8_t b = uint8_t(in[i]);
            if (!(lastWasFF && b == 0)) out[n++] = char(b);
            lastWasFF = b == 0xFF;
        }
        if (!writeAll(Dest, out.constData(), n)) return false;
        left -= want;
    }
    return true;
}

bool ApplyUnsynchronisationScheme(QIODevice& Source, QIODevice& Dest, int BytesToRead) {
    QByteArray in(ApplyBlockSize, Qt::Uninitialized);
    QByteArray out(ApplyBlockSize * 2, Qt::Uninitialized);
    bool lastWasFF = false;
    qint64 left = BytesToRead;
    while (left > 0) {
        const qint64 want = std::min(left, ApplyBlockSize);
        if (Source.read(in.data(), want) != want) return false;
        qsizetype n = 0;
        for (qint64 i = 0; i < want; ++i) {
            const uint8_t b = uint8_t(in[i]);
            if (lastWasFF && (b == 0 || b >= 0xE0)) out[n++] = 0;
            out[n++] = char(b);
            lastWasFF = b == 0xFF;
        }
        if (!writeAll(Dest, out.constData(), n)) return false;
        left -= want;
    }
    return true;
}

template <typename Scheme>
static bool runSchemeOnStream(QByteArray& Stream, Scheme scheme) {
    if (Stream.size() > INT_MAX) return false;
    QByteArray source = Stream;
    QBuffer in(&source);
    QByteArray result;
    QBuffer out(&result);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
    if (!scheme(in, out, int(source.size()))) return false;
    out.close();
    Stream = result;
    return true;
}

bool RemoveUnsynchronisationOnStream(QByteArray& Stream) {
    return runSchemeOnStream(Stream, RemoveUnsynchronisationScheme);
}

bool ApplyUnsynchronisationOnStream(QByteArray& Stream) {
    return runSchemeOnStream(Stream, ApplyUnsynchronisationScheme);
}

// ---------------------------------------------------------------------------------------------
// TID3v2Frame

TID3v2Frame::TID3v2Frame() = default;
TID3v2Frame::~TID3v2Frame() = default;

void TID3v2Frame::DecodeFlags3() {
    TagAlterPreservation = Flags & 0x8000;
    FileAlterPreservation = Flags & 0x4000;
    ReadOnly = Flags & 0x2000;
    Compressed = Flags & 0x0080;
    Encrypted = Flags & 0x0040;
    GroupingIdentity = Flags & 0x0020;
}

void TID3v2Frame::EncodeFlags3() {
    Flags = (TagAlterPreservation ? 0x8000 : 0) | (FileAlterPreservation ? 0x4000 : 0) |
            (ReadOnly ? 0x2000 : 0) | (Compressed ? 0x0080 : 0) | (Encrypted ? 0x0040 : 0) |
            (GroupingIdentity ? 0x0020 : 0);
}

void TID3v2Frame::DecodeFlags4() {
    TagAlterPreservation = Flags & 0x4000;
    FileAlterPreservation = Flags & 0x2000;
    ReadOnly = Flags & 0x1000;
    GroupingIdentity = Flags & 0x0040;
    Compressed = Flags & 0x0008;
    Encrypted = Flags & 0x0004;
    if (Flags & 0x0002) Unsynchronised = true;
    DataLengthIndicator = Flags & 0x0001;
}

void TID3v2Frame::EncodeFlags4() {
    Flags = (TagAlterPreservation ? 0x4000 : 0) | (FileAlterPreservation ? 0x2000 : 0) |
            (ReadOnly ? 0x1000 : 0) | (GroupingIdentity ? 0x0040 : 0) | (Compressed ? 0x0008 : 0) |
            (Encrypted ? 0x0004 : 0) | (Unsynchronised ? 0x0002 : 0) |
            (DataLengthIndicator ? 0x0001 : 0);
}

bool TID3v2Frame::Compress() {
    if (Stream.isEmpty()) return false;
    uLongf bound = compressBound(uLong(Stream.size()));
    QByteArray packed(qsizetype(bound), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &bound,
                  reinterpret_cast<const Bytef*>(Stream.constData()), uLong(Stream.size()),
                  9) != Z_OK)
        return false;
    packed.resize(qsizetype(bound));
    DataLengthIndicatorValue = uint32_t(Stream.size());
    Stream = packed;
    Compressed = true;
    DataLengthIndicator = true;
    return true;
}

bool TID3v2Frame::DeCompress() {
    if (Stream.size() <= 4) return false;
    QByteArray plain;
    if (!inflateData(Stream, &plain)) return false;
    Stream = plain;
    Compressed = false;
    DataLengthIndicator = false;
    return true;
}

bool TID3v2Frame::RemoveUnsynchronisation() {
    if (!RemoveUnsynchronisationOnStream(Stream)) return false;
    Unsynchronised = false;
    return true;
}

bool TID3v2Frame::ApplyUnsynchronisation() {
    if (!ApplyUnsynchronisationOnStream(Stream)) return false;
    Unsynchronised = true;
    return true;
}

bool TID3v2Frame::DecodedData(QByteArray* out) const {
    out->clear();
    if (Encrypted) return false;
    QByteArray data = Stream;
    if (Unsynchronised && !RemoveUnsynchronisationOnStream(data)) return false;
    // Version 2.3 keeps the group byte between the header and the (compressed) content.
    if (FramingVersion == 3 && GroupingIdentity) data.remove(0, 1);
    if (Compressed && !inflateData(data, &data)) return false;
    *out = data;
    return true;
}

void TID3v2Frame::SetPlainData(const QByteArray& data) {
    Stream = data;
    Compressed = false;
    DataLengthIndicator = false;
    DataLengthIndicatorValue = 0;
    Unsynchronised = false;
    Encrypted = false;
    GroupingIdentity = false;
    FramingVersion = 0;
}

// ---------------------------------------------------------------------------------------------
// Extended headers

TID3v2ExtendedHeader3::TID3v2ExtendedHeader3() = default;
TID3v2ExtendedHeader3::~TID3v2ExtendedHeader3() = default;

void TID3v2ExtendedHeader3::DecodeExtendedHeaderSize() {
    Size = decodeCodedSize(CodedSize);
}

void TID3v2ExtendedHeader3::DecodeExtendedHeaderFlags() {
    CRCPresent = Flags & 0x8000;
}

TID3v2ExtendedHeader4::TID3v2ExtendedHeader4() = default;
TID3v2ExtendedHeader4::~TID3v2ExtendedHeader4() = default;

void TID3v2ExtendedHeader4::DecodeExtendedHeaderSize() {
    Size = decodeCodedSize(CodedSize);
}

void TID3v2ExtendedHeader4::DecodeExtendedHeaderFlags() {
    TagIsAnUpdate = Flags & 0x40;
    CRCPresent = Flags & 0x20;
    TagRestrictions = Flags & 0x10;
}

void TID3v2ExtendedHeader4::CalculateExtendedFlagsDataSize() {
    ExtendedFlagsDataSize =
        (TagIsAnUpdate ? 1 : 0) + (CRCPresent ? 6 : 0) + (TagRestrictions ? 2 : 0);
}

void TID3v2ExtendedHeader4::DecodeExtendedHeaderFlagData() {}

// ---------------------------------------------------------------------------------------------
// TID3v2Tag: life and frame list

TID3v2Tag::TID3v2Tag() {
    Clear();
}

TID3v2Tag::~TID3v2Tag() {
    Clear();
}

void TID3v2Tag::Clear() {
    DeleteAllFrames();
    FileName.clear();
    Loaded = false;
    MajorVersion = 3;
    MinorVersion = 0;
    Flags = 0;
    Unsynchronised = false;
    ExtendedHeader = false;
    Experimental = false;
    Size = 0;
    CodedSize = 0;
    PaddingSize = 0;
    PaddingToWrite = 4096;
    readWhole_ = true;
    readExtent_ = 0;
    firstGap_ = -1;
    paddingFrom_ = -1;
    frameCut_ = false;
    ExtendedHeader3 = std::make_unique<TID3v2ExtendedHeader3>();
    ExtendedHeader4 = std::make_unique<TID3v2ExtendedHeader4>();
}

int TID3v2Tag::AddFrame(const TFrameID& FrameID) {
    auto frame = std::make_unique<TID3v2Frame>();
    frame->ID = FrameID;
    Frames.push_back(std::move(frame));
    FrameCount = int(Frames.size());
    return FrameCount - 1;
}

int TID3v2Tag::AddFrame(const QByteArray& FrameID) {
    TFrameID id{};
    AnsiStringToPAnsiChar(FrameID, id.data(), 4);
    return AddFrame(id);
}

bool TID3v2Tag::DeleteFrame(int FrameIndex) {
    if (FrameIndex < 0 || FrameIndex >= FrameCount) return false;
    Frames[size_t(FrameIndex)].reset();
    CompactFrameList();
    return true;
}

void TID3v2Tag::CompactFrameList() {
    Frames.erase(std::remove(Frames.begin(), Frames.end(), nullptr), Frames.end());
    FrameCount = int(Frames.size());
}

void TID3v2Tag::DeleteAllFrames() {
    Frames.clear();
    FrameCount = 0;
}

int TID3v2Tag::FrameExists(const TFrameID& FrameID) const {
    for (int i = 0; i < FrameCount; ++i)
        if (Frames[size_t(i)]->ID == FrameID) return i;
    return -1;
}

int TID3v2Tag::FrameExists(const QByteArray& FrameID) const {
    if (FrameID.size() != 4) return -1;
    TFrameID id{};
    std::memcpy(id.data(), FrameID.constData(), 4);
    return FrameExists(id);
}

int TID3v2Tag::FrameTypeCount(const TFrameID& FrameID) const {
    return int(std::count_if(Frames.begin(), Frames.end(),
                             [&](const auto& f) { return f->ID == FrameID; }));
}

int TID3v2Tag::CalculateTotalFramesSize() const {
    qint64 total = 0;
    for (const auto& f : Frames) total += f->Stream.size();
    return int(std::min<qint64>(total, INT_MAX));
}

bool TID3v2Tag::ValidFrameID(const TFrameID& FrameID) {
    return std::all_of(FrameID.begin(), FrameID.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

TID3v2Frame* TID3v2Tag::frameAt(int FrameIndex) const {
    if (FrameIndex < 0 || FrameIndex >= FrameCount) return nullptr;
    return Frames[size_t(FrameIndex)].get();
}

// ---------------------------------------------------------------------------------------------
// Header flags and size

void TID3v2Tag::DecodeFlags() {
    Unsynchronised = Flags & 0x80;
    ExtendedHeader = Flags & 0x40;
    Experimental = Flags & 0x20;
    FooterPresent = Flags & 0x10;
}

void TID3v2Tag::EncodeFlags() {
    // Tags are written without unsynchronisation, extended header or footer.
    Flags = Experimental ? 0x20 : 0;
}

void TID3v2Tag::DecodeSize() {
    Size = decodeCodedSize(CodedSize);
}

void TID3v2Tag::EncodeSize() {
    uint8_t b[4];
    SyncSafe(Size, b, 4);
    CodedSize = bigEndian32(b);
}

// ---------------------------------------------------------------------------------------------
// Loading

bool ID3v2ValidTag(QIODevice& TagStream) {
    char id[3];
    return TagStream.read(id, 3) == 3 && std::memcmp(id, ID3v2ID.data(), 3) == 0;
}

int TID3v2Tag::LoadFromFile(const QString& FileName) {
    Clear();
    Loaded = false;
    QFile file;
    if (!kvl::openRegularFile(file, FileName)) return ID3V2LIBRARY_ERROR_OPENING_FILE;
    const int result = LoadFromStream(file);
    if (result == ID3V2LIBRARY_SUCCESS || result == ID3V2LIBRARY_ERROR_NOT_SUPPORTED_VERSION)
        this->FileName = FileName;
    return result;
}

int TID3v2Tag::LoadFromStream(QIODevice& TagStream) {
    Loaded = false;
    Clear();
    if (!ID3v2ValidTag(TagStream)) return ID3V2LIBRARY_ERROR;
    uint8_t byte = 0;
    qint64 got = TagStream.read(reinterpret_cast<char*>(&byte), 1);
    if (got < 0) return ID3V2LIBRARY_ERROR;
    if (got == 1) {
        MajorVersion = byte;
        if (MajorVersion < 3 || MajorVersion > 4) return ID3V2LIBRARY_ERROR_NOT_SUPPORTED_VERSION;
    }
    got = TagStream.read(reinterpret_cast<char*>(&byte), 1);
    if (got < 0) return ID3V2LIBRARY_ERROR;
    if (got == 1) MinorVersion = byte;
    got = TagStream.read(reinterpret_cast<char*>(&byte), 1);
    if (got < 0) return ID3V2LIBRARY_ERROR;
    if (got == 1) Flags = byte;
    DecodeFlags();
    uint8_t size[4];
    got = TagStream.read(reinterpret_cast<char*>(size), 4);
    if (got < 0) return ID3V2LIBRARY_ERROR;
    if (got == 4) CodedSize = bigEndian32(size);
    DecodeSize();

    // The frames are read from the tag's body alone, so nothing behind the tag becomes a frame.
    QByteArray body = readBounded(TagStream, Size);
    const bool sizeBeyondStream = body.size() < qsizetype(Size);
    if (MajorVersion == 4 && FooterPresent) readBounded(TagStream, 10);
    // Version 2.3 unsynchronises the whole body, headers included, and its sizes count the plain
    // bytes: take the scheme off first. The frames in memory are then plain, and positions in the
    // body no longer match the file's.
    const bool bodyMatchesFile = !(MajorVersion == 3 && Unsynchronised);
    if (!bodyMatchesFile) {
        RemoveUnsynchronisationOnStream(body);
        Unsynchronised = false;
    }
    // Padding is the run of zeros that reaches the end of the body; it is known only when the size
    // field holds.
    paddingFrom_ = sizeBeyondStream ? -1 : body.size() - trailingZeros(body);
    QBuffer frames(&body);
    frames.open(QIODevice::ReadOnly);
    if (ExtendedHeader && !ReadExtendedHeader(frames)) readWhole_ = false;
    qint64 stop = 0;
    do {
        stop = frames.pos();
    } while (LoadFrame(frames));
    // What follows the frames is padding. A size field reaching past the end of the stream is
    // wrong, so whatever follows the frames and their zero padding is no part of the tag; within
    // a size field that holds, anything else there is part of the tag that could not be read.
    if (!sizeBeyondStream && !allZero(body, stop)) readWhole_ = false;
    const qint64 gap = firstGap_ >= 0 ? firstGap_ : stop;
    // Past the end of the stream, where the frames end is trusted only when none of them ran into
    // that end and zero padding (or the end itself) follows them: a frame whose size reaches into
    // the audio took audio bytes as its data, and a save would put them inside the new tag.
    if (sizeBeyondStream && (frameCut_ || (gap < body.size() && zeroRun(body, gap) < 4)))
        readWhole_ = false;
    readExtent_ = bodyMatchesFile ? 10 + gap + zeroRun(body, gap) : -1;
    Loaded = true;
    return ID3V2LIBRARY_SUCCESS;
}

bool TID3v2Tag::LoadFrame(QIODevice& TagStream) {
    TFrameID id{};
    const qint64 at = TagStream.pos();
    readZeroFilled(TagStream, id.data(), 4);
    if (!ValidFrameID(id)) {
        if (firstGap_ < 0) firstGap_ = at;
        const bool skippedBytes = id != TFrameID{};
        readZeroFilled(TagStream, id.data(), 4);
        if (!ValidFrameID(id)) return false;
        // Four bytes that are neither a frame nor padding are dropped on the way to this frame.
        if (skippedBytes) readWhole_ = false;
    }
    const int index = AddFrame(id);
    const qint64 dataFrom = TagStream.pos() + 6;
    LoadFrameData(TagStream, index);
    if (const TID3v2Frame* frame = frameAt(index);
        frame && TagStream.pos() - dataFrom < frame->Size)
        frameCut_ = true;
    return true;
}

void TID3v2Tag::LoadFrameData(QIODevice& TagStream, int FrameIndex) {
    TID3v2Frame* frame = frameAt(FrameIndex);
    if (!frame) return;
    uint8_t head[6];
    if (TagStream.read(reinterpret_cast<char*>(head), 6) != 6) {
        readWhole_ = false;  // a cut header: its bytes are lost
        return;
    }
    frame->Flags = uint16_t(head[4] << 8 | head[5]);
    frame->FramingVersion = MajorVersion;
    if (MajorVersion == 3) {
        frame->Size = bigEndian32(head);
        frame->DecodeFlags3();
        frame->Unsynchronised = Unsynchronised;
        qint64 remaining = frame->Size;
        if (frame->Compressed) {
            uint8_t dli[4];
            if (TagStream.read(reinterpret_cast<char*>(dli), 4) != 4) return;
            frame->DataLengthIndicatorValue = bigEndian32(dli);
            frame->DataLengthIndicator = true;
            remaining -= 4;
        }
        frame->Stream = readBounded(TagStream, remaining);
        return;
    }
    frame->Size = syncSafeValue(head);
    const uint32_t plain = bigEndian32(head);
    if (plain != frame->Size && !TagStream.isSequential() && frameEndsCleanly(TagStream, plain)) {
        // Bytes with the top bit set are no syncsafe number at all.
        const bool notSyncsafe = (head[0] | head[1] | head[2] | head[3]) & 0x80;
        if (notSyncsafe || !frameEndsCleanly(TagStream, frame->Size)) frame->Size = plain;
    }
    frame->Unsynchronised = Unsynchronised;
    frame->DecodeFlags4();
    qint64 remaining = frame->Size;
    uint8_t byte = 0;
    if (frame->GroupingIdentity) {
        if (TagStream.read(reinterpret_cast<char*>(&byte), 1) != 1) return;
        frame->GroupIdentifier = byte;
        remaining -= 1;
    }
    if (frame->Encrypted) {
        if (TagStream.read(reinterpret_cast<char*>(&byte), 1) != 1) return;
        frame->EncryptionMethod = byte;
        remaining -= 1;
    }
    if (frame->DataLengthIndicator) {
        uint8_t dli[4];
        if (TagStream.read(reinterpret_cast<char*>(dli), 4) != 4) return;
        frame->DataLengthIndicatorValue = syncSafeValue(dli);
        remaining -= 4;
    }
    frame->Stream = readBounded(TagStream, remaining);
}

bool TID3v2Tag::ReadExtendedHeader(QIODevice& TagStream) {
    TFrameID peek{};
    if (TagStream.peek(peek.data(), 4) == 4 && ValidFrameID(peek)) {
        ExtendedHeader = false;
        return true;
    }
    uint8_t size[4];
    if (TagStream.read(reinterpret_cast<char*>(size), 4) != 4) return false;
    if (MajorVersion == 3) {
        ExtendedHeader3->CodedSize = bigEndian32(size);
        ExtendedHeader3->DecodeExtendedHeaderSize();
        uint8_t flags[2];
        if (TagStream.read(reinterpret_cast<char*>(flags), 2) != 2) return false;
        ExtendedHeader3->Flags = uint16_t(flags[0] << 8 | flags[1]);
        ExtendedHeader3->DecodeExtendedHeaderFlags();
        const qint64 dataSize = qint64(ExtendedHeader3->Size) - 2;
        ExtendedHeader3->Data = readBounded(TagStream, dataSize);
        return ExtendedHeader3->Data.size() >= dataSize;
    }
    ExtendedHeader4->CodedSize = bigEndian32(size);
    ExtendedHeader4->DecodeExtendedHeaderSize();
    uint8_t flags[2];
    if (TagStream.read(reinterpret_cast<char*>(flags), 2) != 2) return false;
    ExtendedHeader4->FlagBytes = flags[0];
    ExtendedHeader4->Flags = flags[1];
    ExtendedHeader4->DecodeExtendedHeaderFlags();
    ExtendedHeader4->CalculateExtendedFlagsDataSize();
    // The size field counts the whole extended header; it, not the flags, says where frames start.
    const qint64 dataSize = qint64(ExtendedHeader4->Size) - 6;
    ExtendedHeader4->ExtendedFlagsData = readBounded(TagStream, dataSize);
    ExtendedHeader4->DecodeExtendedHeaderFlagData();
    // Data cut short by the tag's end took bytes that may have been frames.
    return ExtendedHeader4->ExtendedFlagsData.size() >= dataSize;
}

// Whether a frame body of `size` bytes from the device's position ends where the tag ends, at the
// next frame's identifier or at the padding: the zeros that run to the tag's end, or, when the
// tag's end is not known, four zero bytes. Only a device that can seek is looked at.
bool TID3v2Tag::frameEndsCleanly(QIODevice& device, qint64 size) const {
    const qint64 here = device.pos();
    const qint64 end = here + size;
    if (end > device.size()) return false;
    if (end == device.size() || (paddingFrom_ >= 0 && end >= paddingFrom_)) return true;
    TFrameID next{};
    if (!device.seek(end)) return false;
    readZeroFilled(device, next.data(), 4);
    device.seek(here);
    return ValidFrameID(next) || (paddingFrom_ < 0 && next == TFrameID{});
}

// ---------------------------------------------------------------------------------------------
// Unsynchronisation of the whole tag and CRC

bool TID3v2Tag::RemoveUnsynchronisationOnAllFrames() {
    if (MajorVersion != 3 && MajorVersion != 4) return true;
    for (auto& f : Frames)
        if (f->Unsynchronised && !f->RemoveUnsynchronisation()) return false;
    Unsynchronised = false;
    return true;
}

bool TID3v2Tag::ApplyUnsynchronisationOnAllFrames() {
    if (MajorVersion != 3 && MajorVersion != 4) return true;
    for (auto& f : Frames)
        if (!f->Unsynchronised && !f->ApplyUnsynchronisation()) return false;
    Unsynchronised = true;
    return true;
}

bool TID3v2Tag::RemoveUnsynchronisationOnExtendedHeaderData() {
    return RemoveUnsynchronisationOnStream(ExtendedHeader3->Data);
}

bool TID3v2Tag::ApplyUnsynchronisationOnExtendedHeaderData() {
    return ApplyUnsynchronisationOnStream(ExtendedHeader3->Data);
}

bool TID3v2Tag::RemoveUnsynchronisationOnExtendedHeaderSize() {
    return false;
}
bool TID3v2Tag::ApplyUnsynchronisationOnExtendedHeaderSize() {
    return false;
}

uint32_t TID3v2Tag::CalculateTagCRC32() {
    const bool wasUnsynchronised = Unsynchronised;
    if (wasUnsynchronised) RemoveUnsynchronisationOnAllFrames();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    uint32_t crc = 0;
    if (buffer.open(QIODevice::WriteOnly) && WriteAllFrames(buffer) == ID3V2LIBRARY_SUCCESS)
        CalculateStreamCRC32(bytes, crc);
    if (wasUnsynchronised) ApplyUnsynchronisationOnAllFrames();
    return crc;
}

// ---------------------------------------------------------------------------------------------
// Writing

// Version 2.3 has no unsynchronisation per frame and tags are written without it, so a frame
// holding unsynchronised data is written plain there.
QByteArray TID3v2Tag::dataToWrite(const TID3v2Frame& frame) const {
    QByteArray data = frame.Stream;
    if (MajorVersion == 3 && frame.Unsynchronised) RemoveUnsynchronisationOnStream(data);
    return data;
}

uint32_t TID3v2Tag::fullFrameSize(const TID3v2Frame& frame, qsizetype dataSize) const {
    qint64 size = dataSize;
    if (MajorVersion == 3) {
        // The decompressed size is part of a 2.3 header only together with the compression bit.
        if (frame.Compressed) size += 4;
    } else {
        if (frame.GroupingIdentity) size += 1;
        if (frame.Encrypted) size += 1;
        if (frame.DataLengthIndicator) size += 4;
    }
    return uint32_t(std::min<qint64>(size, UINT32_MAX));
}

uint32_t TID3v2Tag::FullFrameSize(int FrameIndex) const {
    const TID3v2Frame* frame = frameAt(FrameIndex);
    if (!frame) return 0;
    const qsizetype dataSize = MajorVersion == 3 && frame->Unsynchronised
                                   ? dataToWrite(*frame).size()
                                   : frame->Stream.size();
    return fullFrameSize(*frame, dataSize);
}

qint64 TID3v2Tag::CalculateTagSize(int PaddingSize) const {
    qint64 size = 10 + qint64(PaddingSize);
    for (int i = 0; i < FrameCount; ++i)
        if (ValidFrameID(Frames[size_t(i)]->ID)) size += 10 + qint64(FullFrameSize(i));
    return size;
}

// Frames read under one version keep their method and group bytes where that version puts them;
// they cannot be written under the other.
bool TID3v2Tag::framesFitVersion() const {
    return std::all_of(Frames.begin(), Frames.end(), [&](const auto& f) {
        return f->FramingVersion == 0 || f->FramingVersion == MajorVersion ||
               !(f->GroupingIdentity || f->Encrypted);
    });
}

int TID3v2Tag::WriteAllHeaders(QIODevice& TagStream) {
    uint8_t header[10];
    std::memcpy(header, ID3v2ID.data(), 3);
    header[3] = MajorVersion;
    header[4] = MinorVersion;
    header[5] = Flags;
    putBigEndian32(CodedSize, header + 6);
    return writeAll(TagStream, reinterpret_cast<const char*>(header), 10)
               ? ID3V2LIBRARY_SUCCESS
               : ID3V2LIBRARY_ERROR_WRITING_FILE;
}

int TID3v2Tag::WriteAllFrames(QIODevice& TagStream) {
    for (const auto& f : Frames) {
        if (!ValidFrameID(f->ID)) continue;
        const QByteArray data = dataToWrite(*f);
        QByteArray head(f->ID.data(), 4);
        uint8_t b[4];
        const uint32_t size = fullFrameSize(*f, data.size());
        if (MajorVersion == 3) {
            putBigEndian32(size, b);
            head.append(reinterpret_cast<const char*>(b), 4);
            head.append(char((f->TagAlterPreservation ? 0x80 : 0) |
                             (f->FileAlterPreservation ? 0x40 : 0) | (f->ReadOnly ? 0x20 : 0)));
            head.append(char((f->Compressed ? 0x80 : 0) | (f->Encrypted ? 0x40 : 0) |
                             (f->GroupingIdentity ? 0x20 : 0)));
            if (f->Compressed) {
                putBigEndian32(f->DataLengthIndicatorValue, b);
                head.append(reinterpret_cast<const char*>(b), 4);
            }
        } else {
            SyncSafe(size, b, 4);
            head.append(reinterpret_cast<const char*>(b), 4);
            head.append(char((f->TagAlterPreservation ? 0x40 : 0) |
                             (f->FileAlterPreservation ? 0x20 : 0) | (f->ReadOnly ? 0x10 : 0)));
            head.append(char((f->GroupingIdentity ? 0x40 : 0) | (f->Compressed ? 0x08 : 0) |
                             (f->Encrypted ? 0x04 : 0) | (f->Unsynchronised ? 0x02 : 0) |
                             (f->DataLengthIndicator ? 0x01 : 0)));
            if (f->GroupingIdentity) head.append(char(f->GroupIdentifier));
            if (f->Encrypted) head.append(char(f->EncryptionMethod));
            if (f->DataLengthIndicator) {
                SyncSafe(f->DataLengthIndicatorValue, b, 4);
                head.append(reinterpret_cast<const char*>(b), 4);
            }
        }
        if (!writeAll(TagStream, head) || !writeAll(TagStream, data))
            return ID3V2LIBRARY_ERROR_WRITING_FILE;
    }
    return ID3V2LIBRARY_SUCCESS;
}

int TID3v2Tag::WritePadding(QIODevice& TagStream) {
    const QByteArray zeros(qsizetype(std::min<qint64>(PaddingSize, CopyBlockSize)), '\0');
    qint64 left = PaddingSize;
    while (left > 0) {
        const qint64 n = std::min<qint64>(left, zeros.size());
        if (!writeAll(TagStream, zeros.constData(), n)) return ID3V2LIBRARY_ERROR_WRITING_FILE;
        left -= n;
    }
    return ID3V2LIBRARY_SUCCESS;
}

int TID3v2Tag::SaveToStream(QIODevice& TagStream, int PaddingSizeToWrite) {
    if (MajorVersion != 3 && MajorVersion != 4) return ID3V2LIBRARY_ERROR_NOT_SUPPORTED_VERSION;
    if (!framesFitVersion()) return ID3V2LIBRARY_ERROR_NOT_SUPPORTED_VERSION;
    if (PaddingSizeToWrite < 0) return ID3V2LIBRARY_ERROR;
    const qint64 body = CalculateTagSize(PaddingSizeToWrite) - 10;
    // The size field has 28 bits; a larger tag would wrap and cut into the audio.
    if (body > qint64(ID3V2LIBRARY_MAX_TAG_BODY)) return ID3V2LIBRARY_ERROR;
    PaddingSize = uint32_t(PaddingSizeToWrite);
    Size = uint32_t(body);
    EncodeSize();
    EncodeFlags();
    int result = WriteAllHeaders(TagStream);
    if (result == ID3V2LIBRARY_SUCCESS) result = WriteAllFrames(TagStream);
    if (result == ID3V2LIBRARY_SUCCESS) result = WritePadding(TagStream);
    return result;
}

int TID3v2Tag::SaveToFile(const QString& FileName) {
    if (FrameCount == 0) return ID3V2LIBRARY_ERROR_EMPTY_TAG;
    if (CalculateTotalFramesSize() == 0) return ID3V2LIBRARY_ERROR_EMPTY_FRAMES;
    if (MajorVersion != 3 && MajorVersion != 4) return ID3V2LIBRARY_ERROR_NOT_SUPPORTED_VERSION;
    // Saving what was read of a tag that could not be read whole would lose the rest.
    if (!readWhole_) return ID3V2LIBRARY_ERROR_READING_FILE;

    QFile file(FileName);
    const bool exists = QFileInfo::exists(FileName);
    if (exists && !file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return ID3V2LIBRARY_ERROR;
    const qint64 newSize = CalculateTagSize(0);
    qint64 oldSize = 0;
    if (exists) {
        oldSize = existingTagRoom(file);
        if (oldSize < 0) return ID3V2LIBRARY_ERROR_READING_FILE;
    }
    const bool rewrite = oldSize == 0 || oldSize < newSize;
    qint64 padding = oldSize == 0 ? qint64(PaddingToWrite) : oldSize - newSize;
    if (padding < 0) padding = PaddingToWrite;
    if (padding > INT_MAX) return ID3V2LIBRARY_ERROR;

    if (!rewrite) {
        // A rewrite of this file that a kill stopped left its copy behind.
        kvl::FileReplacement::removeAbandonedCopies(FileName);
        // The whole tag in one write over the old one, so that a crash leaves the old tag or the
        // new one, not the new frames with the old ones' remains behind them.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const int result = SaveToStream(buffer, int(padding));
        if (result != ID3V2LIBRARY_SUCCESS) return result;
        if (!file.seek(0) || file.write(bytes) != bytes.size() || !file.flush())
            return ID3V2LIBRARY_ERROR_WRITING_FILE;
        return result;
    }

    // A new file with the tag in front of the old audio, which replaces the original in one
    // rename (owner, mode and attributes kept) only once it is complete.
    kvl::FileReplacement replacement(FileName);
    QFile out;
    if (!replacement.begin(false, kvl::FileReplacement::IfMissing::Create) ||
        !openReplacement(replacement, out))
        return ID3V2LIBRARY_ERROR;
    const int result = SaveToStream(out, int(padding));
    if (result != ID3V2LIBRARY_SUCCESS) return result;
    if (exists && !copyFrom(file, oldSize, out)) return ID3V2LIBRARY_ERROR_WRITING_FILE;
    out.close();
    file.close();
    return replacement.commit(false) ? ID3V2LIBRARY_SUCCESS : ID3V2LIBRARY_ERROR_WRITING_FILE;
}

int ID3v2RemoveTag(const QString& FileName) {
    if (!QFileInfo::exists(FileName)) return ID3V2LIBRARY_ERROR;
    QFile file;
    if (!kvl::openRegularFile(file, FileName)) return ID3V2LIBRARY_ERROR_OPENING_FILE;
    // The tag's room, as a save sees it: no byte behind it is taken away.
    const qint64 tagSize = existingTagRoom(file);
    if (tagSize < 0) return ID3V2LIBRARY_ERROR;
    if (tagSize == 0) return ID3V2LIBRARY_ERROR_EMPTY_TAG;
    kvl::FileReplacement replacement(FileName);
    QFile out;
    if (!replacement.begin(false) || !openReplacement(replacement, out))
        return ID3V2LIBRARY_ERROR_OPENING_FILE;
    if (!copyFrom(file, tagSize, out)) return ID3V2LIBRARY_ERROR;
    out.close();
    file.close();
    return replacement.commit(false) ? ID3V2LIBRARY_SUCCESS : ID3V2LIBRARY_ERROR;
}
