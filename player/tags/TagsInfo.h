#pragma once
// The file information and tag editor (`TForm5`). An empty window until its own work fills it.
#include <QWidget>

class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
};

extern TForm5* Form5;
