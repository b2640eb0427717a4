#pragma once
// Crafted ID3v2 bytes for the tests: frames and tags of both versions, built by hand so that each
// test shows the exact bytes it feeds in or expects out.
#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

#include "player/tags/ID3v2Library.h"

namespace id3test {

inline QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

inline QByteArray be32(uint32_t v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

inline QByteArray syncsafe(uint32_t v) {
    uint8_t b[4];
    SyncSafe(v, b, 4);
    return QByteArray(reinterpret_cast<const char*>(b), 4);
}

// A version-2.3 frame: the size counts the extra header bytes and the data.
inline QByteArray frame3(const char* id, const QByteArray& data, uint8_t flags1 = 0,
                         uint8_t flags2 = 0, const QByteArray& extra = {}) {
    return QByteArray(id, 4) + be32(uint32_t(extra.size() + data.size())) + char(flags1) +
           char(flags2) + extra + data;
}

inline QByteArray frame4(const char* id, const QByteArray& data, uint8_t flags1 = 0,
                         uint8_t flags2 = 0, const QByteArray& extra = {}) {
    return QByteArray(id, 4) + syncsafe(uint32_t(extra.size() + data.size())) + char(flags1) +
           char(flags2) + extra + data;
}

// A whole tag; the size field counts the body unless given.
inline QByteArray tag(uint8_t major, uint8_t flags, const QByteArray& body, int size = -1) {
    return QByteArray("ID3") + char(major) + char(0) + char(flags) +
           syncsafe(uint32_t(size < 0 ? body.size() : size)) + body;
}

inline int load(TID3v2Tag& t, QByteArray bytes) {
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    return t.LoadFromStream(b);
}

inline QByteArray save(TID3v2Tag& t, int padding = 0, int* result = nullptr) {
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    const int r = t.SaveToStream(b, padding);
    if (result) *result = r;
    return out;
}

inline QByteArray data(TID3v2Tag& t, int index) {
    return t.Frames[size_t(index)]->Stream;
}

// The text frame our setters write: encoding 1, FF FE, UTF-16LE, zero unit.
inline QByteArray utf16Text(const QString& s) {
    QByteArray out("\x01\xFF\xFE", 3);
    for (QChar c : s) out += char(c.unicode() & 0xFF), out += char(c.unicode() >> 8);
    return out + QByteArray(2, '\0');
}

inline QByteArray sha1(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

// Size of the tag at the start of file bytes: header + body (+ footer of a 2.4 tag).
inline qsizetype tagExtent(const QByteArray& file) {
    if (!file.startsWith("ID3") || file.size() < 10) return 0;
    uint32_t size = 0;
    UnSyncSafe(reinterpret_cast<const uint8_t*>(file.constData()) + 6, 4, size);
    return qsizetype(size) + 10 + ((file[3] == 4 && (file[5] & 0x10)) ? 10 : 0);
}

inline QByteArray afterTag(const QByteArray& file) {
    return file.mid(tagExtent(file));
}

}  // namespace id3test
