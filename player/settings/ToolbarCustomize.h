#pragma once
// The toolbar customisation (`TForm40`). An empty window until its own work fills it.
#include <QWidget>

class TForm40 : public QWidget {
    Q_OBJECT
public:
    explicit TForm40(QWidget* parent = nullptr);
};

extern TForm40* Form40;
