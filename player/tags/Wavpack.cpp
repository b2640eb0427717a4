#include "player/tags/Wavpack.h"

#include <wavpack/wavpack.h>

#include <QFile>

#include "platform/core/FileReplacement.h"
#include "platform/core/RegularFile.h"

namespace kvl {

namespace {

// DSD files are opened as PCM (decimated), so their tags and properties read like any other file's.
constexpr int kReadFlags = OPEN_TAGS | OPEN_DSD_AS_PCM;
constexpr int kEditFlags = OPEN_EDIT_TAGS | OPEN_WVC | OPEN_DSD_AS_PCM;

}  // namespace

Wavpack::~Wavpack() {
    if (Context) WavpackCloseFile(Context);
}

// Closes what the previous operation opened, then opens the file with the given flags.
bool Wavpack::open(const QString& path, int flags) {
    if (Context) Context = WavpackCloseFile(Context);
    char error[128] = {};
    Context = WavpackOpenFileInput(QFile::encodeName(path).constData(), error, flags, 0);
    return Context != nullptr;
}

// The same for reading a file from outside: the library opens files by name, so it is given the
// name of the file that was checked (and no correction file beside it, which reading tags and
// stream properties does not use).
bool Wavpack::openForReading(const QString& path) {
    if (Context) Context = WavpackCloseFile(Context);
    const RegularFile file(path);
    if (!file) return false;
    char error[128] = {};
    Context = WavpackOpenFileInput(file.descriptorPath().constData(), error, kReadFlags, 0);
    return Context != nullptr;
}

// The value of an item up to its first zero byte: its length is asked first, so long values are
// not cut, while an item holding several values (zero-separated) gives its first.
QString Wavpack::tagItem(const char* name) {
    const int length = WavpackGetTagItem(Context, name, nullptr, 0);
    if (length <= 0) return {};
    QByteArray value(length + 1, '\0');
    const int got = WavpackGetTagItem(Context, name, value.data(), static_cast<int>(value.size()));
    value.truncate(qBound(0, got, length));
    if (const qsizetype zero = value.indexOf('\0'); zero >= 0) value.truncate(zero);
    return QString::fromUtf8(value);
}

void Wavpack::ReadTags(const QString& path) {
    if (!openForReading(path)) return;
    Tags.Title = tagItem("Title");
    Tags.Artist = tagItem("Artist");
    Tags.Album = tagItem("Album");
    Tags.Comment = tagItem("Comment");
    Tags.Year = tagItem("Year");
    Tags.Track = tagItem("Track");
    Tags.Genre = tagItem("Genre");
}

void Wavpack::ReadStreamInfo(const QString& path) {
    if (!openForReading(path)) return;
    SampleRate = static_cast<int>(WavpackGetSampleRate(Context));
    BitsPerSample = WavpackGetBitsPerSample(Context);
    Channels = WavpackGetNumChannels(Context);
    Bitrate = static_cast<int>(qBound(0.0, WavpackGetAverageBitrate(Context, 0), 2e9));
    NumSamples = WavpackGetNumSamples64(Context);
    Length = NumSamples > 0 && SampleRate > 0 ? NumSamples / SampleRate : 0;
}

bool Wavpack::WriteTagItem(const QString& path, int index, const QString& value) {
    return WriteTagItems(path, {{index, value}});
}

bool Wavpack::WriteTagItems(const QString& path, const QList<Item>& items) {
    FileReplacement replacement(path);
    if (!replacement.begin(true) || !open(replacement.newPath(), kEditFlags)) return false;
    bool written = true;
    for (const auto& [index, value] : items) {
        if (index < 0 || index >= int(ItemNames.size())) continue;
        const QByteArray utf8 = value.toUtf8();
        written = written && WavpackAppendTagItem(Context, ItemNames[size_t(index)],
                                                  utf8.constData(), static_cast<int>(utf8.size()));
    }
    written = written && WavpackWriteTag(Context) != 0;
    Context = WavpackCloseFile(Context);
    return written && replacement.commit(false);
}

}  // namespace kvl
