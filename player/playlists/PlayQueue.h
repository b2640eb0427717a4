#pragma once
// The play queue (`TForm21`). An empty window until its own work fills it.
#include <QWidget>

class TForm21 : public QWidget {
    Q_OBJECT
public:
    explicit TForm21(QWidget* parent = nullptr);
};

extern TForm21* Form21;
