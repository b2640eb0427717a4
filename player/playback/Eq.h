#pragma once
// The equalizer (`TForm11`). An empty window until its own work fills it.
#include <QWidget>

class TForm11 : public QWidget {
    Q_OBJECT
public:
    explicit TForm11(QWidget* parent = nullptr);
};

extern TForm11* Form11;
