#include "platform/core/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <algorithm>

namespace kvl {

QString configHome() {
    const QByteArray env = qgetenv("XDG_CONFIG_HOME");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QDir::homePath() + QStringLiteral("/.config");
}

QString dataFolder() {
    return configHome() + QStringLiteral("/KelvoMediaPlayer");
}

QString dataFile(const QString& name) {
    return dataFolder() + QLatin1Char('/') + name;
}

QString executableFolder() {
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).absolutePath();
}

QString findProgram(const QString& name) {
    const QString beside = executableFolder() + QLatin1Char('/') + name;
    const QFileInfo info(beside);
    if (info.isFile() && info.isExecutable()) return beside;
    return QStandardPaths::findExecutable(name);
}

// Makes the folder, or takes the one that is there, when it is a folder (not a link) of this user
// that nobody else may enter. A folder someone else planted is never used for our sockets and
// locks; nor is one whose mode lets others in, since they may have put things in it.
static bool makePrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 0777) == 0700;
}

QString runtimeFolder() {
    const QByteArray env = qgetenv("XDG_RUNTIME_DIR");
    QString folder;
    if (!env.isEmpty()) {
        folder = QString::fromLocal8Bit(env) + QStringLiteral("/KelvoMediaPlayer");
    } else {
        folder = QStringLiteral("/tmp/KelvoMediaPlayer-%1").arg(::getuid());
    }
    if (makePrivateFolder(folder)) return folder;
    static QMutex warnedLock;
    static QString warned;
    const QMutexLocker locker(&warnedLock);
    if (warned != folder) {
        warned = folder;
        qWarning(
            "Not using %s: it is not a folder of this user that only this user may enter; "
            "other instances and programs cannot be reached",
            qPrintable(folder));
    }
    return {};
}

bool isTextFileName(const QByteArray& nativeName) {
    return QFile::encodeName(QFile::decodeName(nativeName)) == nativeName;
}

namespace {

QString hexByte(uint byte) {
    return QStringLiteral("\\x") +
           QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

// The character for the user's eyes; a control character as its escape.
QString printableChar(char32_t c) {
    switch (c) {
        case U'\n':
            return QStringLiteral("\\n");
        case U'\r':
            return QStringLiteral("\\r");
        case U'\t':
            return QStringLiteral("\\t");
        default:
            break;
    }
    if (c < 0x20 || c == 0x7F) return hexByte(c);
    return QString::fromUcs4(&c, 1);
}

// The length of the valid UTF-8 sequence at p (at most n bytes), 0 when there is none.
int utf8SequenceAt(const unsigned char* p, qsizetype n, char32_t* c) {
    // A lead byte: the sequence's length, the bits it carries, the least value of that length.
    struct Lead {
        unsigned char mask, bits;
        int length;
        char32_t least;
    };
    static constexpr Lead kLeads[] = {
        {0x80, 0x00, 1, 0},
        {0xE0, 0xC0, 2, 0x80},
        {0xF0, 0xE0, 3, 0x800},
        {0xF8, 0xF0, 4, 0x10000},
    };
    for (const Lead& lead : kLeads) {
        if ((p[0] & lead.mask) != lead.bits) continue;
        if (n < lead.length) return 0;
        char32_t value = p[0] & static_cast<unsigned char>(~lead.mask);
        for (int k = 1; k < lead.length; ++k) {
            if ((p[k] & 0xC0) != 0x80) return 0;
            value = (value << 6) | (p[k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are no UTF-8.
        if (value < lead.least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return 0;
        *c = value;
        return lead.length;
    }
    return 0;
}

}  // namespace

QString printableFileName(const QByteArray& nativeName) {
    QString out;
    const auto* p = reinterpret_cast<const unsigned char*>(nativeName.constData());
    const qsizetype n = nativeName.size();
    for (qsizetype i = 0; i < n;) {
        char32_t c = 0;
        const int length = utf8SequenceAt(p + i, n - i, &c);
        if (length == 0) {
            out += hexByte(p[i++]);
        } else {
            out += printableChar(c);
            i += length;
        }
    }
    return out;
}

QString printableFileName(const QString& name) {
    QString out;
    for (const char32_t c : name.toUcs4()) out += printableChar(c);
    return out;
}

QString GetFileExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return {};
    return path.mid(dot + 1).toLower();
}

bool nameLess(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

QStringList sortedNames(QStringList names) {
    std::stable_sort(names.begin(), names.end(), nameLess);
    return names;
}

}  // namespace kvl
