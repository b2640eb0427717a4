#pragma once
// The floating folder-tree window (`TForm36`). An empty window until its own work fills it.
#include <QWidget>

class TForm36 : public QWidget {
    Q_OBJECT
public:
    explicit TForm36(QWidget* parent = nullptr);
};

extern TForm36* Form36;
