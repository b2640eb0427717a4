#pragma once
// The info bar (`TForm15`). Its text (`Label1`) is the expanded info-bar template of the playing
// entry; the rest of the window is filled by its own work.
#include <QWidget>

class QLabel;

class TForm15 : public QWidget {
    Q_OBJECT
public:
    explicit TForm15(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
};

extern TForm15* Form15;
