#pragma once
// The sleep timer (`TForm12`). An empty window until its own work fills it.
#include <QWidget>

class TForm12 : public QWidget {
    Q_OBJECT
public:
    explicit TForm12(QWidget* parent = nullptr);
};

extern TForm12* Form12;
