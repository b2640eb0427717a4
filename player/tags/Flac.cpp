#include "player/tags/Flac.h"

#include <FLAC/metadata.h>

#include <QFile>
#include <cstring>

namespace kvl {

namespace {

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

}  // namespace

bool Flac::hasFlacSignature(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == "fLaC";
}

void Flac::ReadTags(const QString& path) {
    if (!hasFlacSignature(path)) return;
    FLAC__StreamMetadata* block = nullptr;
    if (!FLAC__metadata_get_tags(nativePath(path).constData(), &block) || !block) return;
    if (block->type == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
        const auto& vc = block->data.vorbis_comment;
        for (FLAC__uint32 i = 0; i < vc.num_comments; ++i) {
            const FLAC__StreamMetadata_VorbisComment_Entry& e = vc.comments[i];
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(e.entry),
                                                   static_cast<qsizetype>(e.length));
            const qsizetype equals = text.indexOf(QLatin1Char('='));
            if (equals < 0) continue;
            const QString name = text.left(equals).toLower();
            const QString value = text.mid(equals + 1);
            if (name == QLatin1String("album"))
                Tags.Album = value;
            else if (name == QLatin1String("artist"))
                Tags.Artist = value;
            else if (name == QLatin1String("comment"))
                Tags.Comment = value;
            else if (name == QLatin1String("date"))
                Tags.Date = value;
            else if (name == QLatin1String("genre"))
                Tags.Genre = value;
            else if (name == QLatin1String("title"))
                Tags.Title = value;
            else if (name == QLatin1String("tracknumber"))
                Tags.TrackNumber = value;
        }
    }
    FLAC__metadata_object_delete(block);
}

void Flac::ReadStreamInfo(const QString& path) {
    FLAC__StreamMetadata info;
    if (!FLAC__metadata_get_streaminfo(nativePath(path).constData(), &info)) return;
    const auto& si = info.data.stream_info;
    SampleRate = static_cast<int>(si.sample_rate);
    Channels = static_cast<int>(si.channels);
    BitsPerSample = static_cast<int>(si.bits_per_sample);
    Length = si.sample_rate == 0 ? 0 : static_cast<qint64>(si.total_samples / si.sample_rate);
}

bool Flac::WriteTag(const QString& path, const QString& name, const QString& value) {
    if (!hasFlacSignature(path)) return false;
    FLAC__Metadata_SimpleIterator* it = FLAC__metadata_simple_iterator_new();
    if (!it) return false;
    if (!FLAC__metadata_simple_iterator_init(it, nativePath(path).constData(), false, true) ||
        !FLAC__metadata_simple_iterator_is_writable(it)) {
        FLAC__metadata_simple_iterator_delete(it);
        return false;
    }

    FLAC__StreamMetadata* block = nullptr;
    bool isNew = false;
    for (;;) {
        if (FLAC__metadata_simple_iterator_get_block_type(it) ==
            FLAC__METADATA_TYPE_VORBIS_COMMENT) {
            block = FLAC__metadata_simple_iterator_get_block(it);
            break;
        }
        if (!FLAC__metadata_simple_iterator_next(it)) {
            block = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
            isNew = true;
            if (block) {
                FLAC__StreamMetadata_VorbisComment_Entry vendor;
                vendor.entry = reinterpret_cast<FLAC__byte*>(const_cast<char*>("KLVL"));
                vendor.length = 4;
                if (!FLAC__metadata_object_vorbiscomment_set_vendor_string(block, vendor, true)) {
                    FLAC__metadata_object_delete(block);
                    block = nullptr;
                }
            }
            break;
        }
    }
    if (!block) {
        FLAC__metadata_simple_iterator_delete(it);
        return false;
    }

    QByteArray text = name.toUtf8() + '=' + value.toUtf8();
    FLAC__StreamMetadata_VorbisComment_Entry entry;
    entry.entry = reinterpret_cast<FLAC__byte*>(text.data());
    entry.length = static_cast<FLAC__uint32>(text.size());
    // Replaces the first comment of the name and removes the others, so the reader, which keeps
    // the last of a name, shows what was written; appends when there is none.
    bool written = false;
    if (FLAC__metadata_object_vorbiscomment_replace_comment(block, entry, true, true)) {
        if (isNew)
            written = FLAC__metadata_simple_iterator_insert_block_after(it, block, true);
        else
            written = FLAC__metadata_simple_iterator_set_block(it, block, true);
    }
    FLAC__metadata_simple_iterator_delete(it);
    FLAC__metadata_object_delete(block);
    return written;
}

}  // namespace kvl
