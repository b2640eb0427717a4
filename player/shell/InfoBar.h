#pragma once
// The info bar (`TForm15`). Its text (`Label1`) is the expanded info-bar template of the playing
// entry; the rest of the window is filled by its own work. It follows its settings in the options
// store: while the template is edited the text shows it, and the alignment, the background, the
// text's font and colour change with their settings.
#include <QWidget>
#include <cstdint>

class QLabel;

namespace kvl {
enum class OptionId : std::uint16_t;
}

class TForm15 : public QWidget {
    Q_OBJECT
public:
    explicit TForm15(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;

    // The settings' "Preview": the template as it stands, across the whole screen, shown without
    // taking the focus.
    void preview();

private:
    void applySetting(kvl::OptionId id);
};

extern TForm15* Form15;
