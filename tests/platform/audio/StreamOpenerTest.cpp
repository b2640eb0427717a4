#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/StreamOpener.h"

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
        kvl::audio::StreamOpener opener(nullptr,
                                        [&](const QString&, quint32, const std::atomic<bool>*) {
                                            c.raise();
                                            return Handle(1);
                                        });
        QSignalSpy opened(&opener, &kvl::audio::StreamOpener::opened);
        opener.open(QStringLiteral("http://radio.invalid/"), 0);
        ASSERT_TRUE(opened.wait(5000));
        EXPECT_EQ(opened[0][0].value<Handle>(), 0u);
        EXPECT_EQ(opened[0][1].toInt(), c.error);
        EXPECT_FALSE(opener.busy());
    }
}

// Giving an open up never waits for it, even for one that never looks at its cancel flag (held
// up where nothing can interrupt it): cancel(), a newer open and the object's end all return at
// once, and the newer open's answer is the one delivered.
TEST(StreamOpener, GivingUpNeverWaitsForTheOpen) {
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    const auto gate = std::make_shared<Gate>();
    const auto openStream = [gate](const QString& url, quint32, const std::atomic<bool>*) {
        if (url == QLatin1String("held")) {
            std::unique_lock lock(gate->mutex);
            gate->opened.wait(lock, [&] { return gate->open; });
            return Handle(77);
        }
        return Handle(5);
    };
    const auto letGo = qScopeGuard([&] {
        const std::lock_guard lock(gate->mutex);
        gate->open = true;
        gate->opened.notify_all();
    });
    auto opener = std::make_unique<kvl::audio::StreamOpener>(nullptr, openStream);
    QSignalSpy opened(opener.get(), &kvl::audio::StreamOpener::opened);
    QElapsedTimer clock;
    clock.start();
    opener->open(QStringLiteral("held"), 0);
    opener->cancel();
    EXPECT_FALSE(opener->busy());
    opener->open(QStringLiteral("held"), 0);
    opener->open(QStringLiteral("quick"), 0);
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_TRUE(opened.wait(5000));
    EXPECT_EQ(opened[0][0].value<Handle>(), 5u);
    EXPECT_FALSE(opener->busy());
    opener->open(QStringLiteral("held"), 0);
    clock.restart();
    opener.reset();
    EXPECT_LT(clock.elapsed(), kvl::audio::StreamOpener::kEndingWaitMs + 1000);
}

}  // namespace
