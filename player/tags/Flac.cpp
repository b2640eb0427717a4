#include "player/tags/Flac.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_decoder.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/core/FileReplacement.h"
#include "platform/core/RegularFile.h"

namespace kvl {

namespace {

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

// libFLAC's I/O on an open file, at a position of its own. While gathering, the library's writes
// are kept in memory as one run of the file's new bytes (gaps filled from the file), so that what
// changed reaches the file in one write.
struct FileIo {
    int fd = -1;
    qint64 pos = 0;
    qint64 runStart = -1;
    QByteArray run;
};

// The file when it is a regular file that starts with the FLAC signature; closed otherwise.
RegularFile openFlacFile(const QString& path) {
    RegularFile file(path);
    char magic[4];
    if (file && ::pread(file.descriptor(), magic, sizeof magic, 0) == 4 &&
        std::memcmp(magic, "fLaC", 4) == 0)
        return file;
    return {};
}

qint64 fileSize(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
}

// Reads up to length bytes at offset; fewer at the end of the file or on an error.
qint64 readInto(int fd, char* data, qint64 length, qint64 offset) {
    qint64 got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd, data + got, size_t(length - got), offset + got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    return got;
}

QByteArray readAt(int fd, qint64 offset, qint64 length) {
    QByteArray out(qsizetype(length), '\0');
    out.truncate(qsizetype(readInto(fd, out.data(), length, offset)));
    return out;
}

bool writeAt(int fd, const char* data, qint64 length, qint64 offset) {
    for (qint64 done = 0; done < length;) {
        const ssize_t n = ::pwrite(fd, data + done, size_t(length - done), offset + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

size_t ioRead(void* ptr, size_t size, size_t count, FLAC__IOHandle handle) {
    auto* io = static_cast<FileIo*>(handle);
    if (size == 0) return 0;
    const qint64 got = readInto(io->fd, static_cast<char*>(ptr), qint64(size * count), io->pos);
    io->pos += got;
    return size_t(got) / size;
}

size_t ioWrite(const void* ptr, size_t size, size_t count, FLAC__IOHandle handle) {
    auto* io = static_cast<FileIo*>(handle);
    const qint64 length = qint64(size * count);
    if (!writeAt(io->fd, static_cast<const char*>(ptr), length, io->pos)) return 0;
    io->pos += length;
    return count;
}

size_t ioGather(const void* ptr, size_t size, size_t count, FLAC__IOHandle handle) {
    auto* io = static_cast<FileIo*>(handle);
    const qint64 length = qint64(size * count);
    if (io->runStart < 0) io->runStart = io->pos;
    if (io->pos < io->runStart) {
        io->run.prepend(readAt(io->fd, io->pos, io->runStart - io->pos));
        io->runStart = io->pos;
    }
    const qint64 runEnd = io->runStart + io->run.size();
    if (io->pos > runEnd) io->run.append(readAt(io->fd, runEnd, io->pos - runEnd));
    if (io->pos > io->runStart + io->run.size()) return 0;  // a gap past the end of the file
    const qsizetype at = qsizetype(io->pos - io->runStart);
    io->run.replace(at, qMin<qsizetype>(qsizetype(length), io->run.size() - at),
                    static_cast<const char*>(ptr), qsizetype(length));
    io->pos += length;
    return count;
}

int ioSeek(FLAC__IOHandle handle, FLAC__int64 offset, int whence) {
    auto* io = static_cast<FileIo*>(handle);
    qint64 base = 0;
    if (whence == SEEK_CUR) base = io->pos;
    if (whence == SEEK_END) base = fileSize(io->fd);
    if (base < 0 || base + offset < 0) return -1;
    io->pos = base + offset;
    return 0;
}

FLAC__int64 ioTell(FLAC__IOHandle handle) {
    return static_cast<FileIo*>(handle)->pos;
}

int ioEof(FLAC__IOHandle handle) {
    auto* io = static_cast<FileIo*>(handle);
    return io->pos >= fileSize(io->fd) ? 1 : 0;
}

const FLAC__IOCallbacks ReadCallbacks = {ioRead, nullptr, ioSeek, ioTell, ioEof, nullptr};
const FLAC__IOCallbacks GatherCallbacks = {nullptr, ioGather, ioSeek, ioTell, nullptr, nullptr};
const FLAC__IOCallbacks WriteCallbacks = {nullptr, ioWrite, ioSeek, ioTell, nullptr, nullptr};

// Writes the gathered run where it differs from the file: one write of the changed bytes.
bool writeChangedBytes(const FileIo& io) {
    if (io.runStart < 0) return true;
    const QByteArray old = readAt(io.fd, io.runStart, io.run.size());
    const QByteArray& run = io.run;
    qsizetype first = 0;
    while (first < run.size() && first < old.size() && run[first] == old[first]) ++first;
    if (first == run.size()) return true;
    qsizetype last = run.size();
    while (last > first && last <= old.size() && run[last - 1] == old[last - 1]) --last;
    return writeAt(io.fd, run.constData() + first, last - first, io.runStart + first);
}

FLAC__StreamMetadata* newCommentBlock() {
    FLAC__StreamMetadata* block = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
    if (!block) return nullptr;
    FLAC__StreamMetadata_VorbisComment_Entry vendor;
    vendor.entry = reinterpret_cast<FLAC__byte*>(const_cast<char*>("KLVL"));
    vendor.length = 4;
    if (FLAC__metadata_object_vorbiscomment_set_vendor_string(block, vendor, true)) return block;
    FLAC__metadata_object_delete(block);
    return nullptr;
}

// The chain's first comment block, or a new one (vendor "KLVL") after its last block.
FLAC__StreamMetadata* commentBlock(FLAC__Metadata_Chain* chain) {
    FLAC__Metadata_Iterator* it = FLAC__metadata_iterator_new();
    if (!it) return nullptr;
    FLAC__metadata_iterator_init(it, chain);
    FLAC__StreamMetadata* block = nullptr;
    do {
        if (FLAC__metadata_iterator_get_block_type(it) == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
            block = FLAC__metadata_iterator_get_block(it);
            break;
        }
    } while (FLAC__metadata_iterator_next(it));
    if (!block) {
        block = newCommentBlock();
        if (block && !FLAC__metadata_iterator_insert_block_after(it, block)) {
            FLAC__metadata_object_delete(block);
            block = nullptr;
        }
    }
    FLAC__metadata_iterator_delete(it);
    return block;
}

// Replaces the first comment of each name and removes the others of that name, so the reader,
// which keeps the last of a name, shows what was written; appends when there is none.
bool setComments(FLAC__Metadata_Chain* chain, const QList<Flac::Comment>& comments) {
    FLAC__StreamMetadata* block = commentBlock(chain);
    if (!block) return false;
    for (const auto& [name, value] : comments) {
        QByteArray text = name.toUtf8() + '=' + value.toUtf8();
        FLAC__StreamMetadata_VorbisComment_Entry entry;
        entry.entry = reinterpret_cast<FLAC__byte*>(text.data());
        entry.length = static_cast<FLAC__uint32>(text.size());
        if (!FLAC__metadata_object_vorbiscomment_replace_comment(block, entry, true, true))
            return false;
    }
    return true;
}

// Makes the chain's last block a padding block of the given length.
bool setTrailingPadding(FLAC__Metadata_Chain* chain, unsigned length) {
    FLAC__Metadata_Iterator* it = FLAC__metadata_iterator_new();
    if (!it) return false;
    FLAC__metadata_iterator_init(it, chain);
    while (FLAC__metadata_iterator_next(it)) {
    }
    bool ok = true;
    if (FLAC__metadata_iterator_get_block_type(it) == FLAC__METADATA_TYPE_PADDING) {
        FLAC__metadata_iterator_get_block(it)->length = length;
    } else {
        FLAC__StreamMetadata* padding = FLAC__metadata_object_new(FLAC__METADATA_TYPE_PADDING);
        ok = padding != nullptr;
        if (ok) padding->length = length;
        if (ok && !FLAC__metadata_iterator_insert_block_after(it, padding)) {
            FLAC__metadata_object_delete(padding);
            ok = false;
        }
    }
    FLAC__metadata_iterator_delete(it);
    return ok;
}

// Writes the chain into the file it was read from (io, open for reading and writing): in place
// when the metadata keeps its length, else as a new file that replaces the old one.
bool writeChain(FLAC__Metadata_Chain* chain, FileIo& io, const QString& path,
                const struct stat& before) {
    bool usePadding = true;
    if (FLAC__metadata_chain_check_if_tempfile_needed(chain, true)) {
        // No room left: the file is rewritten once, with fresh room for the edits that follow.
        if (!setTrailingPadding(chain, Flac::RoomAfterRewrite)) return false;
        usePadding = false;
    }
    io.pos = 0;
    if (!FLAC__metadata_chain_check_if_tempfile_needed(chain, usePadding)) {
        // A rewrite of this file that a kill stopped left its copy behind.
        FileReplacement::removeAbandonedCopies(path);
        io.runStart = -1;
        io.run.clear();
        if (!FLAC__metadata_chain_write_with_callbacks(chain, usePadding, &io, GatherCallbacks) ||
            !writeChangedBytes(io))
            return false;
        const timespec times[2] = {before.st_atim, before.st_mtim};
        (void)::futimens(io.fd, times);
        return true;
    }
    FileReplacement replacement(path);
    if (!replacement.begin(false)) return false;
    FileIo out;
    out.fd = replacement.newFile();
    return FLAC__metadata_chain_write_with_callbacks_and_tempfile(
               chain, usePadding, &io, ReadCallbacks, &out, WriteCallbacks) &&
           replacement.commit(true);
}

// The metadata decoder reads the open file from its start; it keeps a copy of the first block of
// each kind it was asked for.
struct MetadataReader {
    FileIo io;
    FLAC__StreamMetadata* streamInfo = nullptr;
    FLAC__StreamMetadata* comments = nullptr;
    bool failed = false;
    ~MetadataReader() {
        if (streamInfo) FLAC__metadata_object_delete(streamInfo);
        if (comments) FLAC__metadata_object_delete(comments);
    }
};

FLAC__StreamDecoderReadStatus decoderRead(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                          size_t* bytes, void* data) {
    auto* reader = static_cast<MetadataReader*>(data);
    const qint64 got =
        readInto(reader->io.fd, reinterpret_cast<char*>(buffer), qint64(*bytes), reader->io.pos);
    reader->io.pos += got;
    *bytes = size_t(got);
    return got > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE
                   : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
}

FLAC__StreamDecoderWriteStatus decoderWrite(const FLAC__StreamDecoder*, const FLAC__Frame*,
                                            const FLAC__int32* const[], void*) {
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;  // only the metadata is read
}

void decoderMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* block, void* data) {
    auto* reader = static_cast<MetadataReader*>(data);
    FLAC__StreamMetadata** kept =
        block->type == FLAC__METADATA_TYPE_STREAMINFO       ? &reader->streamInfo
        : block->type == FLAC__METADATA_TYPE_VORBIS_COMMENT ? &reader->comments
                                                            : nullptr;
    if (!kept || *kept || reader->failed) return;
    *kept = FLAC__metadata_object_clone(block);
    if (!*kept) reader->failed = true;
}

void decoderError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data) {
    // A lost sync only means that the bytes after a tag in front were searched for the stream.
    if (status != FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC)
        static_cast<MetadataReader*>(data)->failed = true;
}

// The comments that the player shows; the last of a name wins.
void takeComments(Flac::FlacTag& Tags, const FLAC__StreamMetadata_VorbisComment& vc) {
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

void takeStreamInfo(Flac& flac, const FLAC__StreamMetadata_StreamInfo& si) {
    flac.SampleRate = static_cast<int>(si.sample_rate);
    flac.Channels = static_cast<int>(si.channels);
    flac.BitsPerSample = static_cast<int>(si.bits_per_sample);
    flac.Length = si.sample_rate == 0 ? 0 : static_cast<qint64>(si.total_samples / si.sample_rate);
}

}  // namespace

bool Flac::hasFlacSignature(const QString& path) {
    return openFlacFile(path).isOpen();
}

void Flac::ReadTags(const QString& path) {
    readMetadata(path, true, false);
}

void Flac::ReadStreamInfo(const QString& path) {
    readMetadata(path, false, true);
}

qint64 Flac::Read(const QString& path) {
    return readMetadata(path, true, true);
}

qint64 Flac::readMetadata(const QString& path, bool comments, bool streamInfo) {
    const RegularFile file(path);
    if (!file) return -1;
    // The comments are read only from a file that starts with the marker; the stream information
    // also behind a tag that something put in front of it.
    char magic[4];
    comments = comments && readInto(file.descriptor(), magic, sizeof magic, 0) == 4 &&
               std::memcmp(magic, "fLaC", 4) == 0;
    if (!comments && !streamInfo) return file.size();
    MetadataReader reader;
    reader.io.fd = file.descriptor();
    std::unique_ptr<FLAC__StreamDecoder, decltype(&FLAC__stream_decoder_delete)> decoder(
        FLAC__stream_decoder_new(), &FLAC__stream_decoder_delete);
    if (!decoder) return file.size();
    FLAC__stream_decoder_set_md5_checking(decoder.get(), false);
    FLAC__stream_decoder_set_metadata_ignore_all(decoder.get());
    if (streamInfo)
        FLAC__stream_decoder_set_metadata_respond(decoder.get(), FLAC__METADATA_TYPE_STREAMINFO);
    if (comments)
        FLAC__stream_decoder_set_metadata_respond(decoder.get(),
                                                  FLAC__METADATA_TYPE_VORBIS_COMMENT);
    const bool read =
        FLAC__stream_decoder_init_stream(decoder.get(), decoderRead, nullptr, nullptr, nullptr,
                                         nullptr, decoderWrite, decoderMetadata, decoderError,
                                         &reader) == FLAC__STREAM_DECODER_INIT_STATUS_OK &&
        FLAC__stream_decoder_process_until_end_of_metadata(decoder.get()) && !reader.failed;
    FLAC__stream_decoder_finish(decoder.get());
    // The stream information is the first block and whole once it was handed over, whatever comes
    // after it; the comments count only from a read that went through the metadata without a fault.
    if (reader.streamInfo) takeStreamInfo(*this, reader.streamInfo->data.stream_info);
    if (read && reader.comments) takeComments(Tags, reader.comments->data.vorbis_comment);
    return file.size();
}

bool Flac::WriteTag(const QString& path, const QString& name, const QString& value) {
    return WriteTags(path, {{name, value}});
}

bool Flac::WriteTags(const QString& path, const QList<Comment>& comments) {
    if (!hasFlacSignature(path)) return false;
    FileIo io;
    io.fd = ::open(nativePath(path).constData(), O_RDWR | O_CLOEXEC);
    if (io.fd < 0) return false;
    struct stat before {};
    std::unique_ptr<FLAC__Metadata_Chain, decltype(&FLAC__metadata_chain_delete)> chain(
        FLAC__metadata_chain_new(), &FLAC__metadata_chain_delete);
    bool written = ::fstat(io.fd, &before) == 0 && S_ISREG(before.st_mode) && chain &&
                   FLAC__metadata_chain_read_with_callbacks(chain.get(), &io, ReadCallbacks) &&
                   setComments(chain.get(), comments);
    if (written) {
        // As metaflac does: all padding behind the other blocks, in one block.
        FLAC__metadata_chain_sort_padding(chain.get());
        written = writeChain(chain.get(), io, path, before);
    }
    ::close(io.fd);
    return written;
}

}  // namespace kvl
