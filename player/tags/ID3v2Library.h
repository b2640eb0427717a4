#pragma once
// The player's own ID3v2 reader and writer: one tag in memory (`TID3v2Tag`) with its ordered list
// of frames (`TID3v2Frame`). Versions 2.3 and 2.4 are read; tags are written in the version they
// hold (a new tag is 2.3). Failures come back as result codes, Booleans or -1, never as exceptions.
//
// A frame's `Stream` holds the bytes that follow its header in the file, still compressed or
// unsynchronised when they were stored so, so that a frame nobody changes is written back byte for
// byte. The content getters work on a decoded copy; the setters write plain data and clear the
// flags that described the old data.
//
// Version-2.4 frame sizes are syncsafe; some writers put plain numbers there, so a size that does
// not end on the next frame or the padding, where the plain reading does, is read plain.
//
// Saving never puts the audio at risk: a tag that fits the old tag's room is written in place,
// anything else goes through a temporary file in the same folder that replaces the original in
// one rename, keeping its mode. The room is the header, the body its size field gives and an old
// 2.4 footer where one really follows (a footer flag alone claims no audio byte); a size field
// reaching past the end of the file is wrong, so the room then ends where the frames and their
// padding really end; when no zero padding follows the frames, or a frame runs to the end of the
// file, where the tag ends cannot be told and the tag is not saved. A tag that was not read whole
// is not saved. Tags are written without unsynchronisation.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

using TFrameID = std::array<char, 4>;
using TID3v2ID = std::array<char, 3>;
using TLanguageID = std::array<char, 3>;
// Days since 30 December 1899, the time of day as the fraction.
using TDateTime = double;
using TID3v2SampleCache = QByteArray;

inline constexpr TID3v2ID ID3v2ID{'I', 'D', '3'};
inline constexpr uint8_t ID3V2LIBRARY_SESC_VERSION2 = 2;

// Result codes of loading, saving and removing.
inline constexpr int ID3V2LIBRARY_SUCCESS = 0;
inline constexpr int ID3V2LIBRARY_ERROR_EMPTY_TAG = 1;
inline constexpr int ID3V2LIBRARY_ERROR_EMPTY_FRAMES = 2;
inline constexpr int ID3V2LIBRARY_ERROR_OPENING_FILE = 3;
inline constexpr int ID3V2LIBRARY_ERROR_READING_FILE = 4;
inline constexpr int ID3V2LIBRARY_ERROR_WRITING_FILE = 5;
inline constexpr int ID3V2LIBRARY_ERROR_NOT_SUPPORTED_VERSION = 7;
inline constexpr int ID3V2LIBRARY_ERROR = 0xFFFF;

// The largest tag body the 28-bit size field can describe.
inline constexpr uint32_t ID3V2LIBRARY_MAX_TAG_BODY = (1u << 28) - 1;

class TID3v2Frame {
public:
    TID3v2Frame();
    ~TID3v2Frame();

    TFrameID ID{};
    uint32_t Size = 0;
    uint32_t CodedSize = 0;
    QByteArray Stream;
    uint16_t Flags = 0;
    bool TagAlterPreservation = false;
    bool FileAlterPreservation = false;
    bool ReadOnly = false;
    bool Compressed = false;
    bool Encrypted = false;
    bool GroupingIdentity = false;
    bool Unsynchronised = false;
    bool DataLengthIndicator = false;
    uint8_t GroupIdentifier = 0;
    uint8_t EncryptionMethod = 0;
    uint32_t DataLengthIndicatorValue = 0;
    // The major version of the frame header the data was read under (0 for a frame made here or
    // whose data a setter replaced). Version 2.3 keeps the method and group bytes at the start of
    // the data, version 2.4 in the header, so such a frame is written only in its own version.
    uint8_t FramingVersion = 0;

    void DecodeFlags3();
    void EncodeFlags3();
    void DecodeFlags4();
    void EncodeFlags4();
    bool Compress();
    bool DeCompress();
    bool RemoveUnsynchronisation();
    bool ApplyUnsynchronisation();

    // The frame's content with unsynchronisation, the version-2.3 group byte and compression taken
    // off; false (and *out empty) when it cannot be decoded (encrypted, broken zlib data).
    bool DecodedData(QByteArray* out) const;
    // Replaces the data with plain bytes and clears every flag that described the old data.
    void SetPlainData(const QByteArray& data);
};

class TID3v2ExtendedHeader3 {
public:
    TID3v2ExtendedHeader3();
    ~TID3v2ExtendedHeader3();

    uint32_t Size = 0;
    uint32_t CodedSize = 0;
    QByteArray Data;
    uint16_t Flags = 0;
    bool CRCPresent = false;

    void DecodeExtendedHeaderSize();
    void DecodeExtendedHeaderFlags();
};

enum TID3v2ExtendedHeader4TagSizeRestriction {
    NoMoreThan128FramesAnd1MBTotalTagSize,
    NoMoreThan64FramesAnd128KBTotalTagSize,
    NoMoreThan32FramesAnd40KBTotalTagSize,
    NoMoreThan32FramesAnd4KBTotalTagSize
};
enum TID3v2ExtendedHeader4TextEncodingRestriction {
    NoTextEncodingRestrictions,
    OnlyEncodedWithISO88591OrUTF8
};
enum TID3v2ExtendedHeader4TextFieldsSizeRestriction {
    NoTextFieldsSizeRestrictions,
    NoStringIsLongerThan1024Characters,
    NoStringIsLongerThan128Characters,
    NoStringIsLongerThan30Characters
};
enum TID3v2ExtendedHeader4ImageEncodingRestriction {
    NoImageEncodingRestrictions,
    ImagesAreEncodedOnlyWithPNGOrJPEG
};
enum TID3v2ExtendedHeader4ImageSizeRestriction {
    NoImageSizeRestrictions,
    AllImagesAre256x256PixelsOrSmaller,
    AllImagesAre64x64PixelsOrSmaller,
    AllImagesAreExactly64x64PixelsUnlessRequiredOtherwise
};

class TID3v2ExtendedHeader4 {
public:
    TID3v2ExtendedHeader4();
    ~TID3v2ExtendedHeader4();

    uint32_t Size = 0;
    uint32_t CodedSize = 0;
    uint8_t FlagBytes = 0;
    uint8_t Flags = 0;
    uint32_t ExtendedFlagsDataSize = 0;
    QByteArray ExtendedFlagsData;
    bool TagIsAnUpdate = false;
    bool CRCPresent = false;
    bool TagRestrictions = false;
    TID3v2ExtendedHeader4TagSizeRestriction TagRestrictionsData =
        NoMoreThan128FramesAnd1MBTotalTagSize;
    TID3v2ExtendedHeader4TextEncodingRestriction TextEncodingRestrictions =
        NoTextEncodingRestrictions;
    TID3v2ExtendedHeader4TextFieldsSizeRestriction TextFieldsSizeRestriction =
        NoTextFieldsSizeRestrictions;
    TID3v2ExtendedHeader4ImageEncodingRestriction ImageEncodingRestriction =
        NoImageEncodingRestrictions;
    TID3v2ExtendedHeader4ImageSizeRestriction ImageSizeRestriction = NoImageSizeRestrictions;

    void DecodeExtendedHeaderSize();
    void DecodeExtendedHeaderFlags();
    void CalculateExtendedFlagsDataSize();
    void DecodeExtendedHeaderFlagData();
};

class TID3v2Tag {
public:
    TID3v2Tag();
    ~TID3v2Tag();
    TID3v2Tag(const TID3v2Tag&) = delete;
    TID3v2Tag& operator=(const TID3v2Tag&) = delete;

    uint32_t CodedSize = 0;
    QString FileName;
    bool Loaded = false;
    uint8_t MajorVersion = 3;
    uint8_t MinorVersion = 0;
    uint8_t Flags = 0;
    bool Unsynchronised = false;
    bool ExtendedHeader = false;
    bool Experimental = false;
    bool FooterPresent = false;
    uint32_t Size = 0;
    std::vector<std::unique_ptr<TID3v2Frame>> Frames;
    int FrameCount = 0;
    std::unique_ptr<TID3v2ExtendedHeader3> ExtendedHeader3;
    std::unique_ptr<TID3v2ExtendedHeader4> ExtendedHeader4;
    uint32_t PaddingSize = 0;
    uint32_t PaddingToWrite = 4096;

    void Clear();

    int LoadFromFile(const QString& FileName);
    int LoadFromStream(QIODevice& TagStream);
    int SaveToFile(const QString& FileName);
    int SaveToStream(QIODevice& TagStream, int PaddingSizeToWrite);

    // After a load: whether every byte of the tag was read into frames or is zero padding behind
    // them (true for a tag that was not loaded). A tag not read whole is never saved to a file
    // (result 4), since the new tag would drop what could not be read.
    bool LoadedWhole() const { return readWhole_; }
    // After a load: the bytes from the tag's start to where its frames and their zero padding end;
    // -1 when that cannot be told (a version-2.3 body unsynchronised as a whole).
    qint64 LoadedExtent() const { return readExtent_; }

    int AddFrame(const TFrameID& FrameID);
    int AddFrame(const QByteArray& FrameID);
    bool DeleteFrame(int FrameIndex);
    void DeleteAllFrames();
    int FrameExists(const TFrameID& FrameID) const;
    int FrameExists(const QByteArray& FrameID) const;
    int FrameTypeCount(const TFrameID& FrameID) const;
    int CalculateTotalFramesSize() const;
    qint64 CalculateTagSize(int PaddingSize) const;

    // Text, comment, URL and picture frames. Each has a form by index and one by identifier (the
    // first four characters of the string; the first frame with that identifier). The setters
    // write encoding 1, every string (descriptions too) with the byte-order mark FF FE; the
    // getters read a string of encoding 1 in the order its mark gives, little-endian without one.
    QString GetUnicodeText(int FrameIndex);
    QString GetUnicodeText(const QByteArray& FrameID);
    bool SetUnicodeText(int FrameIndex, const QString& Text);
    bool SetUnicodeText(const QByteArray& FrameID, const QString& Text);
    QString GetUnicodeContent(int FrameIndex, TLanguageID& LanguageID, QString& Description);
    QString GetUnicodeContent(const QByteArray& FrameID, TLanguageID& LanguageID,
                              QString& Description);
    bool SetUnicodeContent(int FrameIndex, const QString& Content, const TLanguageID& LanguageID,
                           const QString& Description);
    bool SetUnicodeContent(const QByteArray& FrameID, const QString& Content,
                           const TLanguageID& LanguageID, const QString& Description);
    QString GetUnicodeComment(int FrameIndex, TLanguageID& LanguageID, QString& Description);
    QString GetUnicodeComment(const QByteArray& FrameID, TLanguageID& LanguageID,
                              QString& Description);
    bool SetUnicodeComment(int FrameIndex, const QString& Comment, const TLanguageID& LanguageID,
                           const QString& Description);
    bool SetUnicodeComment(const QByteArray& FrameID, const QString& Comment,
                           const TLanguageID& LanguageID, const QString& Description);
    QString GetUnicodeLyrics(int FrameIndex, TLanguageID& LanguageID, QString& Description);
    QString GetUnicodeLyrics(const QByteArray& FrameID, TLanguageID& LanguageID,
                             QString& Description);
    bool SetUnicodeLyrics(int FrameIndex, const QString& Lyrics, const TLanguageID& LanguageID,
                          const QString& Description);
    bool SetUnicodeLyrics(const QByteArray& FrameID, const QString& Lyrics,
                          const TLanguageID& LanguageID, const QString& Description);
    QByteArray GetUnicodeURL(int FrameIndex, QString& Description);
    QByteArray GetUnicodeURL(const QByteArray& FrameID, QString& Description);
    bool SetUnicodeURL(int FrameIndex, const QByteArray& URL, const QString& Description);
    bool SetUnicodeURL(const QByteArray& FrameID, const QByteArray& URL,
                       const QString& Description);
    // PictureStream is emptied and then holds exactly the picture bytes.
    bool GetUnicodeCoverPictureStream(int FrameIndex, QByteArray& PictureStream,
                                      QByteArray& MIMEType, QString& Description, int& CoverType);
    bool GetUnicodeCoverPictureStream(const QByteArray& FrameID, QByteArray& PictureStream,
                                      QByteArray& MIMEType, QString& Description, int& CoverType);
    bool SetUnicodeCoverPictureFromStream(int FrameIndex, const QString& Description,
                                          const QByteArray& PictureStream,
                                          const QByteArray& MIMEType, int CoverType);
    bool SetUnicodeCoverPictureFromStream(const QByteArray& FrameID, const QString& Description,
                                          const QByteArray& PictureStream,
                                          const QByteArray& MIMEType, int CoverType);
    bool SetUnicodeCoverPictureFromFile(int FrameIndex, const QString& Description,
                                        const QString& PictureFileName, const QByteArray& MIMEType,
                                        int CoverType);
    bool SetUnicodeCoverPictureFromFile(const QByteArray& FrameID, const QString& Description,
                                        const QString& PictureFileName, const QByteArray& MIMEType,
                                        int CoverType);

    // Time, counters and special frames.
    TDateTime GetRecordingTime(int FrameIndex);
    TDateTime GetRecordingTime(const QByteArray& FrameID);
    bool SetRecordingTime(int FrameIndex, TDateTime DateTime);
    bool SetRecordingTime(const QByteArray& FrameID, TDateTime DateTime);
    bool SetTLEN(int FrameIndex, int TLEN);
    bool SetTLEN(const QByteArray& FrameID, int TLEN);
    uint32_t GetPlayCount(int FrameIndex);
    uint32_t GetPlayCount(const QByteArray& FrameID);
    bool SetPlayCount(int FrameIndex, uint32_t PlayCount);
    bool SetPlayCount(const QByteArray& FrameID, uint32_t PlayCount);
    bool GetAlbumColors(int FrameIndex, uint32_t& TitleColor, uint32_t& TextColor);
    bool GetAlbumColors(const QByteArray& FrameID, uint32_t& TitleColor, uint32_t& TextColor);
    bool SetAlbumColors(int FrameIndex, uint32_t TitleColor, uint32_t TextColor);
    bool SetAlbumColors(const QByteArray& FrameID, uint32_t TitleColor, uint32_t TextColor);
    long double GetSEBR(int FrameIndex);
    long double GetSEBR(const QByteArray& FrameID);
    bool SetSEBR(int FrameIndex, long double BitRate);
    bool SetSEBR(const QByteArray& FrameID, long double BitRate);
    TID3v2SampleCache GetSampleCache(int FrameIndex, bool ForceDecompression, uint8_t& Version,
                                     int& Channels);
    bool SetSampleCache(int FrameIndex, const TID3v2SampleCache& SESC, int Channels);
    int64_t GetSEFC(int FrameIndex);
    bool SetSEFC(int FrameIndex, int64_t SEFC);

    // Steps of loading and saving.
    void DecodeFlags();
    void EncodeFlags();
    void DecodeSize();
    void EncodeSize();
    static bool ValidFrameID(const TFrameID& FrameID);
    bool LoadFrame(QIODevice& TagStream);
    void LoadFrameData(QIODevice& TagStream, int FrameIndex);
    bool ReadExtendedHeader(QIODevice& TagStream);
    void CompactFrameList();
    int WriteAllHeaders(QIODevice& TagStream);
    int WriteAllFrames(QIODevice& TagStream);
    int WritePadding(QIODevice& TagStream);
    uint32_t FullFrameSize(int FrameIndex) const;
    bool RemoveUnsynchronisationOnAllFrames();
    bool ApplyUnsynchronisationOnAllFrames();
    bool RemoveUnsynchronisationOnExtendedHeaderData();
    bool ApplyUnsynchronisationOnExtendedHeaderData();
    bool RemoveUnsynchronisationOnExtendedHeaderSize();
    bool ApplyUnsynchronisationOnExtendedHeaderSize();
    uint32_t CalculateTagCRC32();

private:
    bool readWhole_ = true;
    qint64 readExtent_ = 0;
    qint64 firstGap_ = -1;     // where the frame loop first met no identifier, in body bytes
    qint64 paddingFrom_ = -1;  // where the body's closing zeros start; -1 when not known
    bool frameCut_ = false;    // a frame's data ran into the end of the body

    TID3v2Frame* frameAt(int FrameIndex) const;
    int frameForReading(const QByteArray& FrameID) const;
    int frameForWriting(const QByteArray& FrameID);
    bool setFrameData(int FrameIndex, const QByteArray& data);
    QByteArray dataToWrite(const TID3v2Frame& frame) const;
    uint32_t fullFrameSize(const TID3v2Frame& frame, qsizetype dataSize) const;
    bool frameEndsCleanly(QIODevice& device, qint64 size) const;
    bool framesFitVersion() const;
};

// Tag identification and removal.
bool ID3v2ValidTag(QIODevice& TagStream);
int ID3v2RemoveTag(const QString& FileName);

// Unsynchronisation: a zero byte after every 0xFF that is followed by 0x00 or 0xE0 and above.
bool RemoveUnsynchronisationScheme(QIODevice& Source, QIODevice& Dest, int BytesToRead);
bool ApplyUnsynchronisationScheme(QIODevice& Source, QIODevice& Dest, int BytesToRead);
bool RemoveUnsynchronisationOnStream(QByteArray& Stream);
bool ApplyUnsynchronisationOnStream(QByteArray& Stream);

// CRC-32 of ISO 3309 / ITU-T V.42 (reflected polynomial 0xEDB88320).
extern const std::array<uint32_t, 256> CRC32Table;
void CalcCRC32(const void* Buffer, qsizetype Length, uint32_t& CRC);
bool CalculateStreamCRC32(const QByteArray& Stream, uint32_t& CRC);

// Syncsafe integers: 7 bits per byte, most significant first.
void SyncSafe(uint32_t Value, uint8_t* Buffer, int Count);
void UnSyncSafe(const uint8_t* Buffer, int Count, uint32_t& Value);
uint32_t ReverseBytes(uint32_t Value);
uint16_t Swap16(uint16_t Value);
inline int Min(int A, int B) {
    return A < B ? A : B;
}

// Text helpers.
QString LanguageIDtoString(const TLanguageID& LanguageID);
void AnsiStringToPAnsiChar(const QByteArray& S, char* Buffer, int BufferSize);
QString APICType2Str(int PictureType);
int APICTypeStr2No(const QString& PictureType);

// The ID3v2.4 time stamp YYYY-MM-DDTHH:MM:SS. Decoding gives nothing for a text that forms no
// valid date or time.
QString ID3v2TDRCEncodeTime(TDateTime DateTime);
std::optional<TDateTime> ID3v2TDRCDecodeTime(const QString& Text);
