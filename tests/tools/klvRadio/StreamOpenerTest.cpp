#include <gtest/gtest.h>

#include <QSignalSpy>
#include <new>
#include <stdexcept>

#include "platform/audio/AudioEngine.h"
#include "tools/klvRadio/StreamOpener.h"

namespace {

using kvl::audio::Handle;

// An open that throws on the opener's thread ends as a failed open on the window's thread; the
// process goes on, and so does the opener.
TEST(StreamOpener, AnOpenThatThrowsIsAFailureWithItsCode) {
    const struct {
        const char* what;
        std::function<void()> raise;
        int error;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, kvl::audio::ERROR_MEM},
        {"a standard exception", [] { throw std::runtime_error("no"); }, kvl::audio::ERROR_UNKNOWN},
        {"anything else", [] { throw 42; }, kvl::audio::ERROR_UNKNOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        klvRadio::StreamOpener opener(nullptr,
                                      [&](const QString&, quint32, const std::atomic<bool>*) {
                                          c.raise();
                                          return Handle(1);
                                      });
        QSignalSpy opened(&opener, &klvRadio::StreamOpener::opened);
        opener.open(QStringLiteral("http://radio.invalid/"), 0);
        ASSERT_TRUE(opened.wait(5000));
        EXPECT_EQ(opened[0][0].value<Handle>(), 0u);
        EXPECT_EQ(opened[0][1].toInt(), c.error);
        EXPECT_FALSE(opener.busy());
    }
}

}  // namespace
