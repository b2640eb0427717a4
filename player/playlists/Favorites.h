#pragma once
// The favorites (`TForm10`). An empty window until its own work fills it.
#include <QWidget>

class TForm10 : public QWidget {
    Q_OBJECT
public:
    explicit TForm10(QWidget* parent = nullptr);
};

extern TForm10* Form10;
