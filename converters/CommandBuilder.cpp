/*
 * Turns box indexes and a source path into an argument list, and works out the output's name and
 * place along the way. Fixed tables pair each box text with a command-line value, and an index
 * travels from the settings through a table lookup to that value, where an empty one drops its
 * option. The video and audio builders first make the base name, then either hand over to the
 * preset builder or add options in ffmpeg's order: input, output options, output file. Nothing is
 * kept between calls: the time and the row position come in as parameters, so equal inputs give
 * equal commands.
 */
#include "converters/CommandBuilder.h"

#include "platform/core/CommandLine.h"

namespace kvl::converter {

namespace {

// Settings hold positions in this table, so a reordered or inserted row changes what a held index
// means. The two constants below it, 8 for MP3 and 9 for FLAC, have to move with their rows. The
// value ends the output path, and ffmpeg picks the container from it, as the builders pass no
// format option.
constexpr ComboItem kVideoFormats[] = {
    {"AVI - Audio Video Interleave", ".avi"},
    {"MPG - MPEG Video", ".mpg"},
    {"FLV - Flash Video", ".flv"},
    {"MKV - Matroska Video", ".mkv"},
    {"MP4 - MPEG-4 Video", ".mp4"},
    {"WMV - Windows Media Video", ".wmv"},
    {"3GP - 3GPP Video", ".3gp"},
    {"MOV - QuickTime File Format", ".mov"},
    {"MP3 - MPEG Layer 3", ".mp3"},
    {"FLAC - Lossless Audio Codec", ".flac"},
    {"VOB - DVD-Video", ".vob"},
};
// Formats that carry no picture: the video options stay out of their command.
constexpr int kVideoFormatMp3 = 8;
constexpr int kVideoFormatFlac = 9;

// Indexes here are not those of the video table: FLAC is 1 here and 9 there.
constexpr ComboItem kAudioFormats[] = {
    {"MP3 - MPEG Layer 3", ".mp3"},
    {"FLAC - Free Lossless Audio Codec", ".flac"},
    {"APE - Monkey's Audio File Format", ".ape"},
    {"AAC - Advanced Audio Coding", ".aac"},
    {"WAV - Wave", ".wav"},
    {"M4A - MPEG 4 Audio", ".m4a"},
    {"WMA - Windows Media Audio", ".wma"},
    {"OGG - Ogg Vorbis", ".ogg"},
    {"AC3 - Dolby Digital", ".ac3"},
    {"TTA - True Audio", ".tta"},
    {"MPC - Musepack", ".mpc"},
    {"PCM - PCM Audio", ".pcm"},
    {"AIFF - Audio Interchange File Format", ".aiff"},
    {"RA - Real Audio", ".ra"},
};

// Row order has to match NamingRule. The values are empty because a rule shapes the file name in
// outputBase and adds no argument.
constexpr ComboItem kNaming[] = {
    {"[Source FileName]", ""},
    {"[Date-Time-Source FileName]", ""},
    {"[Number-Source FileName]", ""},
    {"[Y-M-D-Source FileName]", ""},
};

constexpr ComboItem kVideoBitrates[] = {
    {"128", "128"},   {"192", "192"},     {"256", "256"},   {"384", "384"},   {"512", "512"},
    {"768", "768"},   {"1000", "1000"},   {"1200", "1200"}, {"1500", "1500"}, {"2000", "2000"},
    {"2500", "2500"}, {"3000", "3000"},   {"4000", "4000"}, {"5000", "5000"}, {"6000", "6000"},
    {"8000", "8000"}, {"10000", "10000"},
};

constexpr ComboItem kFrameRates[] = {
    {"Auto", ""}, {"5", "5"},         {"10", "10"},         {"12", "12"},
    {"15", "15"}, {"20", "20"},       {"23.976", "23.976"}, {"24", "24"},
    {"25", "25"}, {"29.97", "29.97"}, {"30", "30"},
};

constexpr ComboItem kWidths[] = {
    {"Auto", ""},     {"128", "128"},   {"160", "160"},   {"176", "176"},   {"320", "320"},
    {"352", "352"},   {"368", "368"},   {"480", "480"},   {"640", "640"},   {"704", "704"},
    {"720", "720"},   {"800", "800"},   {"852", "852"},   {"1024", "1024"}, {"1280", "1280"},
    {"1366", "1366"}, {"1408", "1408"}, {"1600", "1600"}, {"1920", "1920"}, {"2048", "2048"},
    {"2560", "2560"}, {"3200", "3200"}, {"3840", "3840"}, {"5120", "5120"}, {"6400", "6400"},
    {"7680", "7680"},
};

constexpr ComboItem kHeights[] = {
    {"Auto", ""},     {"96", "96"},     {"120", "120"},   {"144", "144"},   {"200", "200"},
    {"208", "208"},   {"240", "240"},   {"272", "272"},   {"288", "288"},   {"320", "320"},
    {"350", "350"},   {"448", "448"},   {"480", "480"},   {"540", "540"},   {"576", "576"},
    {"600", "600"},   {"720", "720"},   {"768", "768"},   {"1024", "1024"}, {"1080", "1080"},
    {"1152", "1152"}, {"1200", "1200"}, {"1536", "1536"}, {"1600", "1600"}, {"2048", "2048"},
    {"2400", "2400"}, {"4096", "4096"}, {"4800", "4800"},
};

// "Auto" stands last here, and the settings start at index 11 to reach it. A new rate put in
// before 320 would make 11 mean 320.
constexpr ComboItem kAudioBitrates[] = {
    {"32", "32"},   {"44", "44"},   {"64", "64"},   {"80", "80"},   {"96", "96"},   {"112", "112"},
    {"128", "128"}, {"160", "160"}, {"192", "192"}, {"256", "256"}, {"320", "320"}, {"Auto", ""},
};

// Index 3 is 20050 Hz, as the converters have always offered it.
constexpr ComboItem kSampleRates[] = {
    {"Auto", ""},          {"8000 Hz", "8000"},   {"11025 Hz", "11025"}, {"20050 Hz", "20050"},
    {"32000 Hz", "32000"}, {"44100 Hz", "44100"}, {"48000 Hz", "48000"},
};

// Each value is the row of the same meaning in kChannels, so the two have to change together.
// "Disable audio" has no value for -ac; the video builder turns it into -an.
enum Channels { ChannelsMono = 0, ChannelsOriginal = 1, ChannelsStereo = 2, ChannelsNone = 3 };
constexpr ComboItem kChannels[] = {
    {"Mono", "1"},
    {"Original", ""},
    {"Stereo", "2"},
    {"Disable audio", ""},
};

// The index is one above the quality number, because "Disable" takes row 0: index 3 yields "2".
constexpr ComboItem kQuality[] = {
    {"Disable", ""}, {"Q0", "0"}, {"Q1", "1"}, {"Q2", "2"}, {"Q3", "3"}, {"Q4", "4"},
    {"Q5", "5"},     {"Q6", "6"}, {"Q7", "7"}, {"Q8", "8"}, {"Q9", "9"},
};

// The command-line value of item index, empty when the index is outside the box or the item
// contributes nothing.
QString valueAt(std::span<const ComboItem> items, int index) {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return {};
    return QString::fromLatin1(items[static_cast<size_t>(index)].value);
}

// Adds the option and its value as two arguments, or neither, so an option never stands without
// its value and takes the next argument instead. The suffix joins the value: "-b", "512" and "k"
// give "-b" and "512k".
void appendOption(QStringList& args, const char* option, const QString& value,
                  const char* suffix = "") {
    if (value.isEmpty()) return;
    args << QString::fromLatin1(option) << value + QString::fromLatin1(suffix);
}

// Sample rate, channels, and the audio bit rate: the part both converters share.
void appendAudioOptions(QStringList& args, int sampleRate, int channels) {
    // "Auto" and "Original" have empty values, so ffmpeg decides. The bit rate is left to the
    // callers, as the audio converter may send a quality step in its place.
    appendOption(args, "-ar", valueAt(sampleRates(), sampleRate));
    appendOption(args, "-ac", valueAt(channelModes(), channels));
}

// Sets *hadOutput when the argument names the output but never clears it, so the caller passes a
// fresh false for each argument.
QString replacePlaceholders(QString arg, const QString& input, const QString& output,
                            bool* hadOutput) {
    arg.replace(QStringLiteral("[input]"), input, Qt::CaseInsensitive);
    if (arg.contains(QStringLiteral("[output]"), Qt::CaseInsensitive)) {
        *hadOutput = true;
        arg.replace(QStringLiteral("[output]"), output, Qt::CaseInsensitive);
    }
    return arg;
}

}  // namespace

// This and the accessors below return views of constant tables that live as long as the program,
// so a caller may keep the span.
std::span<const ComboItem> videoFormats() {
    return kVideoFormats;
}
std::span<const ComboItem> audioFormats() {
    return kAudioFormats;
}
std::span<const ComboItem> namingRules() {
    return kNaming;
}
std::span<const ComboItem> videoBitrates() {
    return kVideoBitrates;
}
std::span<const ComboItem> frameRates() {
    return kFrameRates;
}
std::span<const ComboItem> frameWidths() {
    return kWidths;
}
std::span<const ComboItem> frameHeights() {
    return kHeights;
}
std::span<const ComboItem> audioBitrates() {
    return kAudioBitrates;
}
std::span<const ComboItem> sampleRates() {
    return kSampleRates;
}
std::span<const ComboItem> channelModes() {
    return kChannels;
}
std::span<const ComboItem> qualitySteps() {
    return kQuality;
}

// Keeps the table's order, so a position in the list is also an index for valueAt.
QStringList comboTexts(std::span<const ComboItem> items) {
    QStringList out;
    for (const ComboItem& item : items) out.append(QString::fromLatin1(item.text));
    return out;
}

// Without a "/" lastIndexOf gives -1 and the whole path is returned; a path ending in "/" gives an
// empty name.
QString fileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString outputFolder(const OutputSettings& settings, const QString& inputPath) {
    // "/music/a.wav" gives "/music/". A path without "/" gives an empty folder, so the output path
    // stays relative.
    if (settings.sameFolder) return inputPath.left(inputPath.lastIndexOf(QLatin1Char('/')) + 1);
    return settings.saveTo + QLatin1Char('/');
}

QString outputBase(const QString& inputPath, int naming, int position, const QDateTime& now) {
    QString name = fileNameOf(inputPath);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "song.live.flac" becomes "song.live".
    if (dot >= 0) name.truncate(dot);
    const QDate d = now.date();
    const QTime t = now.time();
    switch (naming) {
        // Numbers are not padded: 5 March 2024, 09:07:02 gives "5_3_2024_9_7_2_song". The name
        // goes in last because each arg() fills the lowest marker left, and a "%2" inside a file
        // name would otherwise be filled by a later number.
        case NameDateTime:
            return QStringLiteral("%1_%2_%3_%4_%5_%6_%7")
                .arg(d.day())
                .arg(d.month())
                .arg(d.year())
                .arg(t.hour())
                .arg(t.minute())
                .arg(t.second())
                .arg(name);
        case NameNumber:
            return QStringLiteral("%1-%2").arg(position).arg(name);
        case NameYearMonthDay:
            return QStringLiteral("%1_%2_%3_%4")
                .arg(d.year())
                .arg(d.month())
                .arg(d.day())
                .arg(name);
        // NameSource and any unknown value leave the bare name.
        default:
            return name;
    }
}

QString presetExtension(const QString& preset) {
    const qsizetype at = preset.indexOf(QStringLiteral("[output]"));
    if (at < 0) return {};
    const qsizetype after = at + 8;
    // A blank after four characters marks a short extension: "[output].mp3 -x" gives ".mp3", and
    // "[output].flac" gives five characters. At the end of the text mid() stops early, so a final
    // ".mp3" comes out whole.
    const bool shortOne = after + 4 < preset.size() && preset[after + 4] == QLatin1Char(' ');
    return preset.mid(after, shortOne ? 4 : 5);
}

ConversionCommand buildPresetCommand(const QString& preset, const QString& inputPath,
                                     const QString& saveTo, const QString& base) {
    ConversionCommand cmd;
    const QString output = saveTo + QLatin1Char('/') + base;
    cmd.arguments << QStringLiteral("-y");
    // Only "-y" is supplied here, so the preset has to bring its own "-i". With base "a" and
    // folder "/out", the argument "[output].mp3" becomes "/out/a.mp3".
    for (const QString& arg : splitCommandLine(preset)) {
        bool hadOutput = false;
        cmd.arguments << replacePlaceholders(arg, inputPath, output, &hadOutput);
        // The first argument that names the output is the one reported; later ones are still
        // filled in.
        if (hadOutput && cmd.outputPath.isEmpty()) cmd.outputPath = cmd.arguments.last();
    }
    cmd.outputText = base + presetExtension(preset);
    return cmd;
}

ConversionCommand buildVideoCommand(const VideoSettings& s, const QString& inputPath, int position,
                                    const QDateTime& now) {
    const QString base = outputBase(inputPath, s.output.naming, position, now);
    // A preset replaces the whole command: of the settings below, none reaches it, though the
    // naming rule has already shaped the base.
    if (s.preset.enabled)
        return buildPresetCommand(s.preset.text, inputPath, s.output.saveTo, base);
    ConversionCommand cmd;
    QStringList& args = cmd.arguments;
    // ffmpeg applies options to the next file named, so the input comes before the output options
    // and the output path comes last. "-y" overwrites an existing file without asking.
    args << QStringLiteral("-y") << QStringLiteral("-i") << inputPath;
    appendAudioOptions(args, s.sampleRate, s.channels);
    if (s.channels == ChannelsNone) args << QStringLiteral("-an");
    appendOption(args, "-ab", valueAt(audioBitrates(), s.audioBitrate), "k");
    if (s.format != kVideoFormatMp3 && s.format != kVideoFormatFlac) {
        appendOption(args, "-b", valueAt(videoBitrates(), s.videoBitrate), "k");
        appendOption(args, "-r", valueAt(frameRates(), s.frameRate));
        const QString w = valueAt(frameWidths(), s.width);
        const QString h = valueAt(frameHeights(), s.height);
        // A size needs both sides: 640 and 480 give "640x480", while "Auto" in either box drops
        // -s.
        if (!w.isEmpty() && !h.isEmpty()) args << QStringLiteral("-s") << w + QLatin1Char('x') + h;
    }
    const QString ext = valueAt(videoFormats(), s.format);
    cmd.outputPath = outputFolder(s.output, inputPath) + base + ext;
    args << cmd.outputPath;
    cmd.outputText = base + ext;
    return cmd;
}

ConversionCommand buildAudioCommand(const AudioSettings& s, const QString& inputPath, int position,
                                    const QDateTime& now) {
    const QString base = outputBase(inputPath, s.output.naming, position, now);
    if (s.preset.enabled)
        return buildPresetCommand(s.preset.text, inputPath, s.output.saveTo, base);
    ConversionCommand cmd;
    QStringList& args = cmd.arguments;
    args << QStringLiteral("-stats") << QStringLiteral("-y") << QStringLiteral("-i") << inputPath;
    appendAudioOptions(args, s.sampleRate, s.channels);
    // One of the two is sent, never both; "Auto" or "Disable" in the box that counts sends
    // neither.
    if (s.bitrateEnabled) {
        appendOption(args, "-ab", valueAt(audioBitrates(), s.audioBitrate), "k");
    } else {
        appendOption(args, "-aq", valueAt(qualitySteps(), s.quality));
    }
    const QString ext = valueAt(audioFormats(), s.format);
    cmd.outputPath = outputFolder(s.output, inputPath) + base + ext;
    args << cmd.outputPath;
    cmd.outputText = base + ext;
    return cmd;
}

}  // namespace kvl::converter
