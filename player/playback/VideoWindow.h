#pragma once
// The free video window (`TForm13`). An empty window until its own work fills it.
#include <QWidget>

class TForm13 : public QWidget {
    Q_OBJECT
public:
    explicit TForm13(QWidget* parent = nullptr);
};

extern TForm13* Form13;
