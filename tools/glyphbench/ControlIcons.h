#pragma once
// The work of glyphbench without its window: the image list of the nine control icons, the
// sequence of picker buttons that fills it slot by slot, and saving it as controls.dat.
//
// A picture goes into the list only when it is at least 16 x 16; a larger one is scaled down to
// fit 16 x 16 (keeping its proportions, centred on a clear background), so that every image fills
// exactly one slot. controls.dat is written whole to a temporary file that then replaces the old
// one: a failed save never leaves a partial file for the player to trip over.
#include <QImage>
#include <QList>
#include <QString>
#include <array>

namespace glyphbench {

// One picker per slot, in the order the player uses the slots.
struct IconSlot {
    const char* button;   // objectName of the picker button
    const char* caption;  // its caption
    const char* preview;  // objectName of the preview image
};
inline constexpr std::array<IconSlot, 9> kIconSlots = {{
    {"Button2", "Previous", "Image1"},
    {"Button3", "Play", "Image2"},
    {"Button4", "Pause", "Image3"},
    {"Button5", "Stop", "Image4"},
    {"Button6", "Next", "Image5"},
    {"Button7", "Mute 1", "Image6"},
    {"Button8", "Mute 2", "Image7"},
    {"Button9", "Vol Up", "Image8"},
    {"Button10", "Vol Down", "Image9"},
}};

inline constexpr int kIconSize = 16;
inline constexpr const char* kInvalidImageSize = "Invalid image size";
inline constexpr const char* kReplaceFailed = "Unable to Replace Image";
inline constexpr const char* kControlsFile = "controls.dat";

// A new bitmap made from a picture file by its extension (case ignored): ".png" and ".bmp" are
// read with their own size and pixels; any other extension gives an empty (null) image. A .png or
// .bmp that cannot be read gives a null image and a message in *error.
QImage LoadIconBitmap(const QString& fileName, QString* error);

// What the preview shows of a picture file: any picture type the toolkit reads, chosen by the
// extension. A null image and a message in *error when the type is unknown or unreadable.
QImage loadPreviewPicture(const QString& fileName, QString* error);

struct PickOutcome {
    QImage preview;  // the picture for the slot's preview; null when the pick ended before it
    QString error;   // the message to show; empty when the pick went through
};

struct SaveOutcome {
    bool saved = false;
    QString error;  // the message to show when not saved
};

class ControlIconList {
public:
    static constexpr int kSlotCount = 9;
    static constexpr int kSaveButton = kSlotCount;  // index of "Save" among the buttons

    ControlIconList() { enabled_[0] = true; }

    const QList<QImage>& images() const { return images_; }
    // Buttons 0 to 8 are the pickers in slot order, button 9 is "Save".
    bool isEnabled(int button) const { return enabled_.at(static_cast<size_t>(button)); }

    // Puts the picture of fileName into slot i and enables the next button. Picking for slot 0
    // ("Previous") first empties the list and starts a new sequence.
    PickOutcome pick(int slot, const QString& fileName);

    // Writes the list as controls.dat into folder; on success empties the list and leaves only
    // "Previous" enabled. On failure the list and the buttons stay as they were.
    SaveOutcome save(const QString& folder);

private:
    // The image list's add or replace: refuses pictures smaller than a slot.
    bool putImage(int slot, const QImage& bitmap, QString* error);

    QList<QImage> images_;
    std::array<bool, kSlotCount + 1> enabled_{};
};

}  // namespace glyphbench
