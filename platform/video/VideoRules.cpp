/*
 * Turns sizes, player settings and stream tags into rectangles, factors and display names, using
 * nothing but the arguments. No state is kept between calls, so order does not matter. The two
 * rectangle functions answer separately: one fits by integer border arithmetic, the other by a
 * common scale, taking its ratio from aspectRatio(), where 0 means keeping the video's own
 * proportions. Out-of-range volume, balance and percentage values are clamped rather than
 * rejected.
 */
#include "platform/video/VideoRules.h"

#include <QHash>
#include <QLocale>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace kvl::video {

std::optional<QRect> fitVideo(QSize video, QSize host, int shrink, int offsetX, int offsetY) {
    const int vw = video.width(), vh = video.height();
    const int width = host.width(), height = host.height();
    if (vw <= 0 || vh <= 0 || width <= 0 || height <= 0) return std::nullopt;
    // Height over width, the inverse of aspectRatio(). The larger ratio decides which side limits
    // the picture: 1920x1080 in an 800x800 host gives 0.5625 against 1, so the width becomes 798,
    // the height 448 and the corner (1, 176) with no shrink or offsets.
    const float v = static_cast<float>(vh) / static_cast<float>(vw);
    const float h = static_cast<float>(height) / static_cast<float>(width);
    int th = height - shrink - 2;
    int tw;
    if (v > h) {
        tw = static_cast<int>(static_cast<float>(th) / v);
    } else {
        tw = width - shrink - 2;
        if (v < h) th = static_cast<int>(v * static_cast<float>(tw));
    }
    // A host smaller than the border still gets a picture of one pixel rather than none.
    tw = std::max(tw, 1);
    th = std::max(th, 1);
    return QRect((width - tw) / 2 - offsetX, (height - th) / 2 - offsetY, tw, th);
}

float aspectRatio(Aspect aspect, QSize screen) {
    switch (aspect) {
        case Aspect::Source:
            return 0.0f;
        case Aspect::Display:
            // A screen without height yields 0, which aspectRectangle() treats like Source.
            return screen.height() > 0
                       ? static_cast<float>(screen.width()) / static_cast<float>(screen.height())
                       : 0.0f;
        case Aspect::Tv4x3:
            return 1.333f;
        case Aspect::Hdtv16x9:
            return 1.78f;
        case Aspect::WideScreen:
            return 1.85f;
        case Aspect::CinemaScope:
            return 2.35f;
    }
    return 0.0f;
}

QRect aspectRectangle(Aspect aspect, bool fullscreen, QSize client, QSize video, QSize screen) {
    const double W = client.width(), H = client.height();
    if (video.width() <= 0 || video.height() <= 0 || W <= 0 || H <= 0) return {};
    double w0 = video.width(), h0 = video.height();
    const float r = aspectRatio(aspect, screen);
    // Only the width is replaced; the height stays the unit both are scaled from. 720x576 at 1.333
    // counts as about 767.8x576, and on a 1920x1080 client scales by 1.875 to columns 240 to 1678.
    if (fullscreen && r > 0.0f) w0 = h0 * static_cast<double>(r);
    const double s = std::min(H / h0, W / w0);
    const double w = s * w0, h = s * h0;
    const int left = static_cast<int>((W - w) * 0.5);
    const int top = static_cast<int>((H - h) * 0.5);
    const int right = static_cast<int>(left + w);
    const int bottom = static_cast<int>(top + h);
    // QRect's two-point constructor takes inclusive corners, hence the minus one.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

double linearVolume(long hundredthsDb) {
    // The formula alone would give 0.00001 here, not true silence.
    if (hundredthsDb <= -10000) return 0.0;
    if (hundredthsDb >= 0) return 1.0;
    // Dividing by 2000 combines hundredths with the 20 of amplitude decibels: -2000 gives 0.1.
    return std::pow(10.0, static_cast<double>(hundredthsDb) / 2000.0);
}

double panorama(long balance) {
    return std::clamp(static_cast<double>(balance) / 10000.0, -1.0, 1.0);
}

double pictureValue(int percent, double minimum, double neutral, double maximum) {
    const int p = std::clamp(percent, 0, 100);
    // Each half has its own slope, so neutral need not be central: with 0, 1 and 10, 25 % gives
    // 0.5 and 75 % gives 5.5.
    if (p <= 50) return minimum + (neutral - minimum) * p / 50.0;
    return neutral + (maximum - neutral) * (p - 50) / 50.0;
}

QString streamName(const QString& title, const QString& languageName, const QString& languageCode,
                   const QString& fallback) {
    if (!title.trimmed().isEmpty()) return title.trimmed();
    if (!languageName.trimmed().isEmpty()) return languageName.trimmed();
    const QString code = languageCode.trimmed();
    if (code.isEmpty()) return fallback;
    // Containers give two-letter or three-letter codes; "und" and unknown codes stay as written.
    const QLocale::Language language = QLocale::codeToLanguage(code);
    if (language == QLocale::AnyLanguage || language == QLocale::C) return code;
    return QLocale::languageToString(language);
}

QStringList numberEqualNames(const QStringList& names) {
    // Totals must be complete first, so that the first of several equal names is numbered too.
    QHash<QString, int> total;
    for (const QString& name : names) ++total[name];
    QHash<QString, int> seen;
    QStringList out;
    out.reserve(names.size());
    for (const QString& name : names) {
        if (total.value(name) < 2) {
            out.append(name);
        } else {
            out.append(QStringLiteral("%1 (%2)").arg(name).arg(++seen[name]));
        }
    }
    return out;
}

}  // namespace kvl::video
