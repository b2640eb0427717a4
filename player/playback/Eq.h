#pragma once
// The equalizer window (`TForm11`): 18 band sliders from 80 Hz to 16 kHz, a balance slider, "On",
// reset and presets (*.eqz). It hands each change to the transport, which shapes whatever plays
// (the open audio channel through the engine's peaking bands, a video graph through Playercore)
// and each new item. The band positions and "On" are kept in options.ini [Equalizer], written
// when the window hides and at exit.
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QPushButton;
class QSlider;

namespace kvl {

// The label under each band's slider and its key in options.ini and presets; the centres are
// kEqualizerBands (VideoPipeline.h), shared with the video graph's equalizer.
struct EqualizerBandName {
    const char* label;
    const char* key;
};
constexpr std::array<EqualizerBandName, 18> kEqualizerBandNames = {{
    {"80Hz", "Eq1"},
    {"125", "Eq2"},
    {"220", "Eq3"},
    {"310", "Eq4"},
    {"370", "Eq5"},
    {"500", "Eq6"},
    {"750", "Eq7"},
    {"1kHz", "Eq8"},
    {"1.5", "Eq9"},
    {"2", "Eq10"},
    {"3", "Eq11"},
    {"4", "Eq12"},
    {"6", "Eq13"},
    {"8", "Eq14"},
    {"10", "Eq15"},
    {"12", "Eq16"},
    {"14", "Eq17"},
    {"16kHz", "Eq18"},
}};

// A band slider's position is tenths of a decibel with the sign reversed (the top is +15 dB).
inline double equalizerGainDb(int position) {
    return -position / 10.0;
}

class PlayerContext;

}  // namespace kvl

class TForm11 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBands = 18;

    explicit TForm11(kvl::PlayerContext& context, QWidget* parent = nullptr);
    ~TForm11() override;

    QCheckBox* CheckBox1 = nullptr;        // "On"
    QSlider* TrackBar1 = nullptr;          // balance, -10000 .. 10000
    std::array<QSlider*, kBands> Bands{};  // TrackBar2 .. TrackBar19, lowest band first
    QPushButton* Button1 = nullptr;        // "Reset"
    QPushButton* Button2 = nullptr;        // "Save Preset"
    QPushButton* Button3 = nullptr;        // "Load Preset"

    // The preset file dialogs; tests answer for them. Empty means cancelled.
    std::function<QString(QWidget*)> chooseSaveFile;
    std::function<QString(QWidget*)> chooseOpenFile;

    void FormCreate();
    void FormHide();
    // The change handler of band b's slider (TrackBar2Change .. TrackBar19Change).
    void BandChange(int band);
    void TrackBar1Change();
    void CheckBox1Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();

    void writeSettings() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    kvl::PlayerContext& ctx_;
};
