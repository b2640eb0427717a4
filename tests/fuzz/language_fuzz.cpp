// Language files: any file is listed with its author and reads key by key as the profile-string
// functions read it: a present key gives its value (at most 2047 characters), an absent one the
// fallback, whatever the sections and keys are called.
#include <QFileInfo>

#include "platform/ini/IniFile.h"
#include "player/core/LanguageFile.h"
#include "tests/fuzz/FuzzFile.h"

namespace {
// No value holds a line feed.
const QString kAbsent = QStringLiteral("\nabsent");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzzFile(data, size, "Fuzz.lng");
    const QString folder = QFileInfo(path).absolutePath();
    const kvl::language::File file(folder, QStringLiteral("Fuzz.lng"));
    if (!file.opened()) __builtin_trap();

    const QList<kvl::language::Entry> listed = kvl::language::listLanguages(folder);
    if (listed.size() != 1 || listed[0].fileName != QLatin1String("Fuzz.lng") ||
        listed[0].author != file.read(QStringLiteral("FILE"), QStringLiteral("AUTHOR"), QString()))
        __builtin_trap();

    const kvl::IniFile ini(path);
    for (const QString& section : ini.readSections()) {
        for (const QString& key : ini.readSection(section)) {
            const QString value = file.read(section, key, kAbsent);
            if (value.size() > 2047 || value == kAbsent ||
                value != ini.readString(section, key).left(2047))
                __builtin_trap();
        }
        if (file.read(section, kAbsent, kAbsent) != kAbsent) __builtin_trap();
    }
    for (int i = 0; i < 20; ++i)
        file.read(QStringLiteral("MSG"), QString::number(i), QStringLiteral("-"));
    return 0;
}
