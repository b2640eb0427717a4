#pragma once
// The playlist editor (`TForm25`). An empty window until its own work fills it.
#include <QWidget>

class TForm25 : public QWidget {
    Q_OBJECT
public:
    explicit TForm25(QWidget* parent = nullptr);
};

extern TForm25* Form25;
