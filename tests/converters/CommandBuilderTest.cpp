/*
 * Checks the ffmpeg argument lists, output paths and shown names that the builders make from
 * converter settings. The two table tests start each case from fresh settings that save to /out,
 * let it change the fields it is about, and compare whole lists, so a wrong order fails just as a
 * wrong value does. The other tests cover how output names are formed and how a user's own
 * parameter text takes the place of the option table. The time is handed in as a fixed value, so
 * no result depends on the clock.
 */
#include <gtest/gtest.h>

#include "converters/CommandBuilder.h"

using namespace kvl::converter;

namespace {
// Day, month, hour, minute and second have one digit each, so the dated names also prove that
// numbers are not padded: 7_3_2024_9_5_4, not 07_03_2024_09_05_04.
const QDateTime kNow(QDate(2024, 3, 7), QTime(9, 5, 4));
// With two dots in the name, only the part after the last one counts as the extension; the
// expected names keep "my.clip".
const QString kInput = QStringLiteral("/v/my.clip.avi");

// Fields other than the folder keep their defaults, and the table leans on them: an untouched
// format gives .avi and an untouched bit rate gives -b 512k.
VideoSettings video() {
    VideoSettings s;
    s.output.saveTo = QStringLiteral("/out");
    return s;
}
AudioSettings audio() {
    AudioSettings s;
    s.output.saveTo = QStringLiteral("/out");
    return s;
}
QStringList L(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items) out.append(QString::fromUtf8(i));
    return out;
}
}  // namespace

TEST(VideoCommand, ArgumentListsFollowTheOptionTable) {
    struct Case {
        const char* name;
        std::function<void(VideoSettings&)> set;
        QStringList expected;
        const char* output;
    };
    const Case cases[] = {
        {"mp4 with defaults", [](VideoSettings& s) { s.format = 4; },
         L({"-y", "-i", "/v/my.clip.avi", "-b", "512k", "/out/my.clip.mp4"}), "my.clip.mp4"},
        {"mp3 drops video options",
         [](VideoSettings& s) {
             // For an audio format the chosen frame rate and the default -b 512k both disappear,
             // while sample rate, channels and audio bit rate stay.
             s.format = 8;
             s.sampleRate = 5;
             s.channels = 2;
             s.audioBitrate = 8;
             s.frameRate = 3;
         },
         L({"-y", "-i", "/v/my.clip.avi", "-ar", "44100", "-ac", "2", "-ab", "192k",
            "/out/my.clip.mp3"}),
         "my.clip.mp3"},
        {"flac drops video options", [](VideoSettings& s) { s.format = 9; },
         L({"-y", "-i", "/v/my.clip.avi", "/out/my.clip.flac"}), "my.clip.flac"},
        {"all video options",
         [](VideoSettings& s) {
             s.format = 3;
             s.videoBitrate = 16;
             s.frameRate = 6;
             // The two choices join into one -s 1280x720. Both are needed: the next case sets the
             // width alone and gets no -s.
             s.width = 14;
             s.height = 16;
             // Choice 0 is a real choice, mono (-ac 1), not "leave as it is".
             s.channels = 0;
             s.sampleRate = 3;
         },
         L({"-y", "-i", "/v/my.clip.avi", "-ar", "20050", "-ac", "1", "-b", "10000k", "-r",
            "23.976", "-s", "1280x720", "/out/my.clip.mkv"}),
         "my.clip.mkv"},
        {"width without height adds no size", [](VideoSettings& s) { s.width = 14; },
         L({"-y", "-i", "/v/my.clip.avi", "-b", "512k", "/out/my.clip.avi"}), "my.clip.avi"},
        {"disable audio",
         [](VideoSettings& s) {
             // Choice 3 gives -an where the other choices give an -ac count.
             s.channels = 3;
             s.format = 10;
         },
         L({"-y", "-i", "/v/my.clip.avi", "-an", "-b", "512k", "/out/my.clip.vob"}), "my.clip.vob"},
        {"same folder",
         [](VideoSettings& s) {
             s.output.sameFolder = true;
             s.format = 6;
         },
         L({"-y", "-i", "/v/my.clip.avi", "-b", "512k", "/v/my.clip.3gp"}), "my.clip.3gp"},
    };
    for (const Case& c : cases) {
        VideoSettings s = video();
        c.set(s);
        const ConversionCommand cmd = buildVideoCommand(s, kInput, 1, kNow);
        EXPECT_EQ(cmd.arguments, c.expected) << c.name;
        EXPECT_EQ(cmd.outputText, QString::fromUtf8(c.output)) << c.name;
        // The path reported must be the one ffmpeg is told to write, which stands last in the
        // list.
        EXPECT_EQ(cmd.outputPath, c.expected.last()) << c.name;
    }
}

TEST(AudioCommand, ArgumentListsFollowTheOptionTable) {
    struct Case {
        const char* name;
        std::function<void(AudioSettings&)> set;
        QStringList expected;
    };
    const Case cases[] = {
        {"defaults", [](AudioSettings&) {},
         L({"-stats", "-y", "-i", "/v/my.clip.avi", "/out/my.clip.mp3"})},
        {"flac 48000 stereo",
         [](AudioSettings& s) {
             s.format = 1;
             s.sampleRate = 6;
             s.channels = 2;
         },
         L({"-stats", "-y", "-i", "/v/my.clip.avi", "-ar", "48000", "-ac", "2",
            "/out/my.clip.flac"})},
        {"quality used while the bit rate box is disabled",
         [](AudioSettings& s) {
             // Bit rate choice 9 would give -ab 256k, as in the next case. With the box disabled
             // it yields to quality choice 5, which becomes -aq 4: the choice's number is not the
             // value passed.
             s.audioBitrate = 9;
             s.quality = 5;
             s.bitrateEnabled = false;
             s.format = 7;
         },
         L({"-stats", "-y", "-i", "/v/my.clip.avi", "-aq", "4", "/out/my.clip.ogg"})},
        {"bit rate used while enabled although a quality is chosen",
         [](AudioSettings& s) {
             s.audioBitrate = 9;
             s.quality = 5;
             s.format = 13;
         },
         L({"-stats", "-y", "-i", "/v/my.clip.avi", "-ab", "256k", "/out/my.clip.ra"})},
        {"disable audio adds nothing",
         [](AudioSettings& s) {
             // Unlike the video table, choice 3 adds no -an here, which would leave an audio file
             // with nothing in it.
             s.channels = 3;
             s.format = 12;
         },
         L({"-stats", "-y", "-i", "/v/my.clip.avi", "/out/my.clip.aiff"})},
    };
    for (const Case& c : cases) {
        AudioSettings s = audio();
        c.set(s);
        EXPECT_EQ(buildAudioCommand(s, kInput, 1, kNow).arguments, c.expected) << c.name;
    }
}

TEST(OutputNaming, EveryRuleAndNamesWithoutExtension) {
    // The number 3 shows up under NameNumber alone; the other rules tested here ignore it.
    EXPECT_EQ(outputBase(kInput, NameSource, 3, kNow), QStringLiteral("my.clip"));
    EXPECT_EQ(outputBase(kInput, NameDateTime, 3, kNow), QStringLiteral("7_3_2024_9_5_4_my.clip"));
    EXPECT_EQ(outputBase(kInput, NameNumber, 3, kNow), QStringLiteral("3-my.clip"));
    EXPECT_EQ(outputBase(kInput, NameYearMonthDay, 3, kNow), QStringLiteral("2024_3_7_my.clip"));
    // The only dot of this path is in the folder, so a cut at the path's last dot would lose the
    // name.
    EXPECT_EQ(outputBase(QStringLiteral("/a.b/README"), NameSource, 1, kNow),
              QStringLiteral("README"));
}

TEST(PresetCommand, SplitsBeforeThePlaceholdersArePutIn) {
    VideoSettings s = video();
    s.preset.enabled = true;
    s.preset.text = QStringLiteral("-i \"[input]\" -vn -c:a libvorbis \"[output].ogg\" ");
    // Spaces and quotes in the name would tear it into several arguments if it were put in before
    // the text is split. Put in afterwards, it stays one argument, quotes included.
    const QString input = QStringLiteral("/v/my \"odd\" clip.avi");
    const ConversionCommand cmd = buildVideoCommand(s, input, 2, kNow);
    EXPECT_EQ(cmd.arguments, (QStringList{"-y", "-i", input, "-vn", "-c:a", "libvorbis",
                                          "/out/my \"odd\" clip.ogg"}));
    EXPECT_EQ(cmd.outputPath, QStringLiteral("/out/my \"odd\" clip.ogg"));
    // The fifth character after the placeholder is the quote: five characters are shown.
    EXPECT_EQ(cmd.outputText, QStringLiteral("my \"odd\" clip.ogg\""));
}

TEST(PresetCommand, PlaceholdersIgnoreCaseButTheShownExtensionDoesNot) {
    const ConversionCommand cmd =
        buildPresetCommand(QStringLiteral("-i [INPUT] [OUTPUT].mkv"), kInput, QStringLiteral("/o"),
                           QStringLiteral("b"));
    EXPECT_EQ(cmd.arguments, (QStringList{"-y", "-i", kInput, "/o/b.mkv"}));
    // The argument above got its path from [OUTPUT], but the shown extension is looked up by the
    // lower-case placeholder, so the text ends after "b".
    EXPECT_EQ(cmd.outputText, QStringLiteral("b"));
    // The extension ends at the space, though five characters would reach past it.
    EXPECT_EQ(presetExtension(QStringLiteral("[output].mp3 -x")), QStringLiteral(".mp3"));
    EXPECT_EQ(presetExtension(QStringLiteral("[output].flac")), QStringLiteral(".flac"));
    // Own parameters do not start with -stats in the audio converter either.
    AudioSettings a = audio();
    a.preset = {true, QStringLiteral("-i [input] [output].wav")};
    EXPECT_EQ(buildAudioCommand(a, kInput, 1, kNow).arguments.first(), QStringLiteral("-y"));
}
