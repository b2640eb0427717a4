#pragma once
// The repeat A-B (`TForm23`). An empty window until its own work fills it.
#include <QWidget>

class TForm23 : public QWidget {
    Q_OBJECT
public:
    explicit TForm23(QWidget* parent = nullptr);
};

extern TForm23* Form23;
