#pragma once
// A bounds-checked cursor over bytes read from a file. Every read that would run past the end
// returns zero (or an empty view), moves the cursor to the end and marks the cursor failed, so a
// parser can read a whole record and test ok() once instead of checking every length by hand.
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace kvl {

class ByteCursor {
public:
    explicit ByteCursor(QByteArrayView data) : data_(data) {}

    bool ok() const { return !failed_; }
    qsizetype pos() const { return pos_; }
    qsizetype size() const { return data_.size(); }
    qsizetype remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ >= data_.size(); }

    // Moves to an absolute position; a position outside the data fails.
    void seek(qsizetype position) {
        if (position < 0 || position > data_.size()) return fail();
        pos_ = position;
    }
    void skip(quint64 count) {
        if (count > static_cast<quint64>(remaining())) return fail();
        pos_ += static_cast<qsizetype>(count);
    }
    QByteArrayView bytes(quint64 count) {
        if (count > static_cast<quint64>(remaining())) {
            fail();
            return {};
        }
        const QByteArrayView v = data_.sliced(pos_, static_cast<qsizetype>(count));
        pos_ += static_cast<qsizetype>(count);
        return v;
    }

    quint8 u8() { return static_cast<quint8>(take(1, false)); }
    quint16 u16le() { return static_cast<quint16>(take(2, false)); }
    quint32 u32le() { return static_cast<quint32>(take(4, false)); }
    quint64 u64le() { return take(8, false); }
    quint16 u16be() { return static_cast<quint16>(take(2, true)); }
    quint32 u32be() { return static_cast<quint32>(take(4, true)); }

private:
    void fail() {
        failed_ = true;
        pos_ = data_.size();
    }
    quint64 take(int width, bool bigEndian) {
        if (remaining() < width) {
            fail();
            return 0;
        }
        quint64 value = 0;
        for (int i = 0; i < width; ++i) {
            const quint64 byte = static_cast<quint8>(data_[pos_ + i]);
            value |= bigEndian ? byte << (8 * (width - 1 - i)) : byte << (8 * i);
        }
        pos_ += width;
        return value;
    }

    QByteArrayView data_;
    qsizetype pos_ = 0;
    bool failed_ = false;
};

}  // namespace kvl
