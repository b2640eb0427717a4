#pragma once
// The full-screen video window (`TForm8`). An empty window until its own work fills it; it
// already follows "Keep on top in Full screen" in the options store.
#include <QWidget>

class TForm8 : public QWidget {
    Q_OBJECT
public:
    explicit TForm8(QWidget* parent = nullptr);
};

extern TForm8* Form8;
