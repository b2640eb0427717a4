#pragma once
// The advanced search (`TForm19`). An empty window until its own work fills it.
#include <QWidget>

class TForm19 : public QWidget {
    Q_OBJECT
public:
    explicit TForm19(QWidget* parent = nullptr);
};

extern TForm19* Form19;
