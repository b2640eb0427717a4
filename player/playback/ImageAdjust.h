#pragma once
// The video image adjustment (`TForm4`). An empty window until its own work fills it.
#include <QWidget>

class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
};

extern TForm4* Form4;
