// glyphbench: redraws the nine icons of the player's control buttons and writes controls.dat into
// the current folder. Takes no arguments; any number of copies may run.
#include "tools/glyphbench/Glyphbench.h"

#include <QApplication>

#include "platform/core/FileReplacement.h"

int main(int argc, char** argv) {
    kvl::failWritesPastFileSizeLimit();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("glyphbench"));
    glyphbench::TForm1 window;
    window.show();
    app.exec();
    return 0;
}
