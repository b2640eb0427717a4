#pragma once
// The bookmarks (`TForm35`). An empty window until its own work fills it.
#include <QWidget>

class TForm35 : public QWidget {
    Q_OBJECT
public:
    explicit TForm35(QWidget* parent = nullptr);
};

extern TForm35* Form35;
