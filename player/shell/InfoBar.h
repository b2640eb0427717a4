#pragma once
// The info bar (`TForm15`). An empty window until its own work fills it.
#include <QWidget>

class TForm15 : public QWidget {
    Q_OBJECT
public:
    explicit TForm15(QWidget* parent = nullptr);
};

extern TForm15* Form15;
