// Libraries loaded at their first use: each group's check names the file that cannot be loaded,
// and the player itself does not link them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "platform/loader/LateLibraries.h"
#include "platform/loader/LateLibrary.h"

namespace {

struct Group {
    const char* name;
    bool (*loaded)(QString*);
    const char* refused;  // the start of one of its files' names
};

constexpr Group kGroups[] = {
    {"GStreamer", kvl::late::gstreamerLoaded, "libgstapp-1.0.so"},
    {"DVD", kvl::late::dvdLoaded, "libdvdread.so"},
    {"Blu-ray", kvl::late::blurayLoaded, "libbluray.so"},
    {"CD", kvl::late::cdioLoaded, "libcdio.so"},
    {"FFmpeg", kvl::late::ffmpegLoaded, "libswresample.so"},
};

TEST(LateLibraries, EachGroupLoadsAndNamesTheFileItCannotLoad) {
    for (const Group& group : kGroups) {
        SCOPED_TRACE(group.name);
        QString message;
        EXPECT_TRUE(group.loaded(&message)) << message.toStdString();

        static const char* refused;
        refused = group.refused;
        const kvl::late::Opener previous = kvl::late::setOpener([](const char* name) -> void* {
            if (QByteArray(name).startsWith(refused)) return nullptr;
            return dlopen(name, RTLD_LAZY | RTLD_LOCAL);
        });
        EXPECT_FALSE(group.loaded(&message));
        EXPECT_FALSE(group.loaded(nullptr));
        kvl::late::setOpener(previous);
        EXPECT_TRUE(message.contains(QLatin1String(group.refused))) << message.toStdString();
        EXPECT_TRUE(group.loaded(nullptr));
    }
}

// The player's own file names none of them: the dynamic linker maps them only when asked.
TEST(LateLibraries, ThePlayerDoesNotLinkThem) {
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"),
                  {QStringLiteral("-d"), QStringLiteral(KVL_BIN_DIR "/KelvoMediaPlayer")});
    ASSERT_TRUE(readelf.waitForFinished(30000));
    const QString dynamic = QString::fromLocal8Bit(readelf.readAllStandardOutput());
    ASSERT_TRUE(dynamic.contains(QLatin1String("libQt6Core"))) << dynamic.toStdString();
    static const QRegularExpression late(QStringLiteral(
        R"(NEEDED.*\[(lib(gst|dvdnav|dvdread|bluray|cdio|curl|avformat|avcodec|mediainfo)[^]]*)\])"));
    const QRegularExpressionMatch found = late.match(dynamic);
    EXPECT_FALSE(found.hasMatch()) << found.captured(1).toStdString();
}

}  // namespace
