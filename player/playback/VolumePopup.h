#pragma once
// The volume popup (`TForm20`). An empty window until its own work fills it.
#include <QWidget>

class TForm20 : public QWidget {
    Q_OBJECT
public:
    explicit TForm20(QWidget* parent = nullptr);
};

extern TForm20* Form20;
