// The settings window's part in the language files: the timer that applies the current language,
// the language list, and the names of the labels and group boxes the pages make.
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>
#include <string_view>

#include "platform/core/TextFile.h"
#include "platform/dialogs/MainWindow.h"
#include "platform/dialogs/MessageBox.h"
#include "player/core/LanguageFile.h"
#include "player/settings/Language.h"
#include "player/settings/Settings.h"

namespace lang = kvl::language;

namespace {

constexpr int kAuthorRole = Qt::UserRole + 1;

QString read(const lang::File& file, const lang::MemberKey& key, const QString& fallback) {
    return file.read(QString::fromUtf8(key.section), QString::fromUtf8(key.key), fallback);
}

}  // namespace

QLabel* TForm3::captionLabel(const kvl::optiontable::Option& row, QWidget* parent) const {
    auto* label = new QLabel(QString::fromUtf8(row.caption), parent);
    if (const char* name = lang::settingsLabelName(row.name))
        label->setObjectName(QString::fromUtf8(name));
    return label;
}

void TForm3::Timer2Timer() {
    Timer2->stop();
    const lang::File file(lang::folder(), options_.languageFile());
    if (file.tooLarge()) {
        kvl::showMessageBox(kvl::mainWindow(),
                            kvl::tooLargeText(QStringLiteral("language file"), file.path(),
                                              lang::kMaxLanguageFileBytes),
                            QString(), kvl::MB_OK | kvl::MB_ICONERROR);
    }
    lang::loader().apply(file);
    ExpandText = read(file, lang::kExpandText, QString::fromUtf8(lang::kExpandText.fallback));
    CollapseText = read(file, lang::kCollapseText, QString::fromUtf8(lang::kCollapseText.fallback));
    EjectText = read(file, lang::kEjectText, QString::fromUtf8(lang::kEjectText.fallback));
    LanguageAuthor = QLatin1Char(' ') + read(file, lang::kAuthor, lang::fixedCredit());
    for (int i = 0; i < lang::kMessageCount; ++i) {
        options_.setMessage(i, file.read(QString::fromUtf8(lang::kMessageSection),
                                         QString::number(i), QStringLiteral("-")));
    }
    // At start-up the lists show the stored selections once more; a language switched later
    // leaves every list at the item it shows (the loader keeps them).
    if (!languageApplied_) readListSelections();
    languageApplied_ = true;
    fillLanguageList();
    emit languageApplied();
}

void TForm3::fillLanguageList() {
    if (!ComboBox10) return;  // filled when the pages are made
    const QSignalBlocker block(ComboBox10);
    ComboBox10->clear();
    for (const lang::Entry& entry : lang::listLanguages(lang::folder())) {
        ComboBox10->addItem(entry.text(), entry.fileName);
        ComboBox10->setItemData(ComboBox10->count() - 1, entry.author, kAuthorRole);
    }
    // The entry of the current file, whatever its author text.
    ComboBox10->setCurrentIndex(ComboBox10->findData(options_.languageFile()));
}

void TForm3::ComboBox10Select(int index) {
    if (index < 0 || index >= ComboBox10->count()) return;
    // The file's own name, however many dots it has.
    options_.setLanguageFile(ComboBox10->itemData(index).toString());
    LanguageAuthor = QLatin1Char(' ') + ComboBox10->itemData(index, kAuthorRole).toString();
    Timer2->start();
}
