#pragma once
// The ffmpeg command for one row of a converter's file list, built from the option boxes.
//
// ffmpeg is started with an argument list, never through a shell, so a path with blanks or quotes
// stays one argument. A preset's own parameters are split into arguments by the command-line
// quoting rules (blanks separate, double quotes group and are removed) before "[input]" and
// "[output]" are put in, so a path never changes how the preset is split.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <span>

namespace kvl::converter {

// The items of the option boxes, in box order (the index is what a setting holds).
struct ComboItem {
    const char* text;
    const char* value;  // what the command carries for the item; empty: nothing
};

std::span<const ComboItem> videoFormats();  // value: the output extension
std::span<const ComboItem> audioFormats();  // value: the output extension
std::span<const ComboItem> namingRules();
std::span<const ComboItem> videoBitrates();
std::span<const ComboItem> frameRates();     // item 0 "Auto"
std::span<const ComboItem> frameWidths();    // item 0 "Auto"
std::span<const ComboItem> frameHeights();   // item 0 "Auto"
std::span<const ComboItem> audioBitrates();  // item 11 "Auto"
std::span<const ComboItem> sampleRates();    // item 0 "Auto"
std::span<const ComboItem> channelModes();
std::span<const ComboItem> qualitySteps();  // item 0 "Disable"
QStringList comboTexts(std::span<const ComboItem> items);

enum NamingRule { NameSource = 0, NameDateTime = 1, NameNumber = 2, NameYearMonthDay = 3 };

// Where the output goes and how it is named; the same in both converters.
struct OutputSettings {
    QString saveTo;           // the "Save to" folder
    bool sameFolder = false;  // output beside the input instead
    int naming = NameSource;
};

// Own parameters: the preset text with "[input]" and "[output]".
struct PresetSettings {
    bool enabled = false;
    QString text;
};

struct VideoSettings {
    OutputSettings output;
    PresetSettings preset;
    int format = 0;
    int videoBitrate = 4;
    int frameRate = 0;
    int width = 0;
    int height = 0;
    int audioBitrate = 11;
    int sampleRate = 0;
    int channels = 1;
};

struct AudioSettings {
    OutputSettings output;
    PresetSettings preset;
    int format = 0;
    int audioBitrate = 11;
    // The enabled state of the bit-rate box decides between bit rate and quality step.
    bool bitrateEnabled = true;
    int quality = 0;
    int sampleRate = 0;
    int channels = 1;
};

struct ConversionCommand {
    QStringList arguments;  // what follows the program name
    QString outputText;     // shown in the "Output:" panel
    QString outputPath;     // the file ffmpeg writes; empty when a preset names none
};

// The file name of a path: the part after the last "/".
QString fileNameOf(const QString& path);
// The folder the output goes to, with its final "/".
QString outputFolder(const OutputSettings& settings, const QString& inputPath);
// The output's base name: the input's name without its last extension, after the naming prefix.
// position is the row's position in the list counted from 1.
QString outputBase(const QString& inputPath, int naming, int position, const QDateTime& now);

ConversionCommand buildVideoCommand(const VideoSettings& settings, const QString& inputPath,
                                    int position, const QDateTime& now);
ConversionCommand buildAudioCommand(const AudioSettings& settings, const QString& inputPath,
                                    int position, const QDateTime& now);
// Own parameters: "-y", then the preset's arguments with the placeholders put in.
ConversionCommand buildPresetCommand(const QString& preset, const QString& inputPath,
                                     const QString& saveTo, const QString& base);
// The extension the "Output:" panel shows for a preset: the 4 or 5 characters after the first
// case-exact "[output]"; empty when there is none.
QString presetExtension(const QString& preset);

}  // namespace kvl::converter
