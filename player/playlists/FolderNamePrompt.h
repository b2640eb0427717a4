#pragma once
// The new folder name prompt (`TForm26`). An empty window until its own work fills it.
#include <QWidget>

class TForm26 : public QWidget {
    Q_OBJECT
public:
    explicit TForm26(QWidget* parent = nullptr);
};

extern TForm26* Form26;
