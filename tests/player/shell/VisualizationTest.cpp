// The visualisation over the video panel: it draws changing levels while audio plays and is
// switched off when a video opens.
#include <QAction>
#include <QImage>
#include <QTest>

#include "AudioPathFixture.h"
#include "player/playback/Visualization.h"
#include "player/shell/AudioTools.h"
#include "player/shell/MenusArea.h"
#include "player/shell/VideoArea.h"
#include "tests/support/TestSupport.h"

// A generated tone drives the visualisation, whose widget is grabbed as an image and compared over
// time; then the signal that announces a video must remove it again.
TEST_F(AudioPathTest, VisualizationChangesWhileAudioPlaysAndAVideoEndsIt) {
    const QString path = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(kvltest::makeTone(path, 2.0, 440));
    ASSERT_TRUE(form->transport().start(path, false));
    form->ShowVisualization1->trigger();
    ASSERT_NE(form->menus().audioTools().Visualization, nullptr);
    EXPECT_TRUE(form->ShowVisualization1->isChecked());
    EXPECT_EQ(form->menus().audioTools().Visualization->parentWidget(), form->video().videoHost());

    // One early picture serves as the reference; any later one that differs shows movement.
    const QImage first = form->menus().audioTools().Visualization->grab().toImage();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return form->menus().audioTools().Visualization->grab().toImage() != first; }, 5000));

    // Emitted by hand, so no video file is needed. The pointer must be null as soon as the signal
    // returns, and the menu must show the choice of none.
    emit form->transport().videoOpening(true);
    EXPECT_EQ(form->menus().audioTools().Visualization, nullptr);
    EXPECT_TRUE(form->video().NoVisualization1->isChecked());
}
