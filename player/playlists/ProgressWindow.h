#pragma once
// The progress window with Abort (`TForm17`). An empty window until its own work fills it.
#include <QWidget>

class TForm17 : public QWidget {
    Q_OBJECT
public:
    explicit TForm17(QWidget* parent = nullptr);
};

extern TForm17* Form17;
