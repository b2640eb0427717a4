#pragma once
// Controls of the settings window that Qt has no direct counterpart for: a radio group with an
// item index, a colour swatch holding an options-file colour value, and a font sample.
#include <QFrame>
#include <QGroupBox>
#include <QLabel>

class QButtonGroup;
class QVBoxLayout;

namespace kvl {

// A group of radio buttons chosen by index (-1 for none). indexChanged is emitted whenever the
// index changes, by the user or from code, which is when the group's click handler runs.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& caption, QWidget* parent = nullptr);
    void setItems(const QStringList& items);
    QStringList items() const;
    int itemIndex() const { return index_; }
    void setItemIndex(int index);

signals:
    void indexChanged(int index);

private:
    QButtonGroup* buttons_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    int index_ = -1;
};

// A panel that shows a colour of the options file (RGB or a system colour) and reports clicks and
// changes of its value.
class ColorSwatch : public QFrame {
    Q_OBJECT
public:
    explicit ColorSwatch(QWidget* parent = nullptr);
    qint32 colorValue() const { return value_; }
    void setColorValue(qint32 value);
    QColor color() const;

signals:
    void clicked();
    void colorValueChanged(qint32 value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The colour fills the panel also where a skin's style sheet paints every widget's background.
    void paintEvent(QPaintEvent* event) override;

private:
    void paintValue();
    qint32 value_ = 0;
};

// A panel that carries a font (name, size, style) and its colour value, shown in its caption; it
// reports clicks and changes of either.
class FontSample : public QLabel {
    Q_OBJECT
public:
    explicit FontSample(const QString& caption, QWidget* parent = nullptr);
    QFont sampleFont() const { return font_; }
    void setSampleFont(const QFont& font);
    qint32 colorValue() const { return colour_; }
    void setColorValue(qint32 value);

signals:
    void clicked();
    void sampleFontChanged();
    void colorValueChanged(qint32 value);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintSample();
    QFont font_;
    qint32 colour_ = 0;
};

}  // namespace kvl
