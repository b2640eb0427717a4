#pragma once
// The fuzzer's bytes as a read-only device, as the readers see a file.
#include <QBuffer>
#include <QByteArray>

struct FuzzInput {
    FuzzInput(const uint8_t* data, size_t size)
        : bytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size))) {
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
    }
    QByteArray bytes;
    QBuffer device;
};
