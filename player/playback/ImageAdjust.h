#pragma once
// The image adjustment window (`TForm4`, "Image Adjustment"): four sliders from 0 to 100 for the
// brightness, contrast, hue and saturation of the playing video, 50 being the picture as it is.
// The positions last for the run; each newly opened video starts from 50.
#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

namespace kvl {
class PlayerContext;
}

class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QSlider* TrackBar1 = nullptr;  // "Brightness"
    QSlider* TrackBar2 = nullptr;  // "Contrast"
    QSlider* TrackBar3 = nullptr;  // "Hue"
    QSlider* TrackBar4 = nullptr;  // "Saturation"
    QLabel* Label5 = nullptr;      // the four values
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QPushButton* Button1 = nullptr;  // "Reset"

    void TrackBar1Change();
    void TrackBar2Change();
    void TrackBar3Change();
    void TrackBar4Change();
    void Button1Click();

private:
    // Writes a slider's position into its label and applies all four to the playing video.
    void showPosition(QSlider* slider, QLabel* value);
    void applyToPlayer();

private:
    kvl::PlayerContext& ctx_;
};
