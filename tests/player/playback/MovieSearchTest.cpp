/*
 * Types titles into the search form, presses Return and checks the address that would be opened,
 * with the opener swapped for one that only collects.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "player/core/PlayerContext.h"
#include "player/playback/MovieSearch.h"

TEST(MovieSearch, EnterOpensTheSearchWithThePercentEncodedTitle) {
    kvl::PlayerContext ctx;
    QStringList opened;
    auto saved = TForm24::openAddress();
    TForm24::openAddress() = [&](const QString& url) { opened << url; };
    const QString base = TForm24::searchAddress();
    const struct {
        const char* typed;
        const char* query;
    } cases[] = {{"Alien", "Alien"},
                 {"The Good, the Bad & the Ugly", "The%20Good%2C%20the%20Bad%20%26%20the%20Ugly"},
                 {"8½ #1?", "8%C2%BD%20%231%3F"},
                 {"", ""}};
    TForm24 form(ctx);
    for (const auto& c : cases) {
        form.Edit1->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(form.Edit1, Qt::Key_Return);
    }
    // Put back before the assertions, because a failed ASSERT_EQ returns at once and would leave
    // an opener that refers to a local list.
    TForm24::openAddress() = saved;
    ASSERT_EQ(opened.size(), 4);
    // "½" becomes its two UTF-8 bytes, %C2%BD, and an empty title still opens the bare base
    // address.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(opened[i], base + QLatin1String(cases[i].query));
}
