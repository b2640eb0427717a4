// Skin files: any text is judged without a crash; a valid skin has a name of one line and keeps
// its rules, their image paths made absolute.
#include "player/core/Skin.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput in(data, size);
    const QString text = QString::fromUtf8(in.bytes);
    const kvl::SkinSheet skin = kvl::parseSkin(text, QStringLiteral("/skins"));
    if (!skin.valid) {
        if (!skin.name.isEmpty() || !skin.styleSheet.isEmpty()) __builtin_trap();
        return 0;
    }
    if (skin.name.contains(QLatin1Char('\n')) || !text.contains(skin.name)) __builtin_trap();
    // Only the header goes: whatever stood behind it is still there, bar the image paths.
    if (!skin.styleSheet.contains(QStringLiteral("url(")) && !text.endsWith(skin.styleSheet))
        __builtin_trap();
    return 0;
}
