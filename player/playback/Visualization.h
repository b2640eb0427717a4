#pragma once
// The visualisation drawn over the video panel while audio plays: bars of levels that change at
// each step. Like the levels the player has always handed its visualisation, they are
// pseudo-random values from 0 to 254, not taken from the audio. The owner calls step() on its
// 20 ms timer and moves the view to whichever window hosts the picture.
#include <QWidget>
#include <array>
#include <random>

namespace kvl {

class VisualizationView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLevelCount = 1024;
    explicit VisualizationView(QWidget* parent = nullptr);
    // New levels for both channels, then a repaint.
    void step();
    const std::array<quint8, kLevelCount>& levels(int channel) const {
        return levels_[channel & 1];
    }
    // Puts the view into `host`, covering it whole.
    void follow(QWidget* host);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<std::array<quint8, kLevelCount>, 2> levels_{};
    std::minstd_rand random_;
};

}  // namespace kvl
