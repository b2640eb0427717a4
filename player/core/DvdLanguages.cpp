/*
 * Turns a row of the DVD language table into a two-letter language code by way of the row's LCID.
 * The sublanguage bits are masked off and the rest is looked up in a fixed table, with one
 * identifier handled apart because two languages share it.
 */
#include "player/core/DvdLanguages.h"

#include <algorithm>

namespace kvl {

namespace {

// Hebrew and Indonesian carry their older codes "iw" and "in", not "he" and "id", so compare
// results with that in mind.
struct PrimaryLanguage {
    std::uint16_t id;  // the low ten bits of an LCID
    const char* code;
};

// Primary language identifiers of the table's locales with their ISO 639 codes (empty: none).
constexpr std::array<PrimaryLanguage, 67> kPrimaryLanguages = {{
    {0x01, "ar"}, {0x02, "bg"}, {0x03, "ca"}, {0x04, "zh"}, {0x05, "cs"}, {0x06, "da"},
    {0x07, "de"}, {0x08, "el"}, {0x09, "en"}, {0x0A, "es"}, {0x0B, "fi"}, {0x0C, "fr"},
    {0x0D, "iw"}, {0x0E, "hu"}, {0x0F, "is"}, {0x10, "it"}, {0x11, "ja"}, {0x12, "ko"},
    {0x13, "nl"}, {0x14, "no"}, {0x15, "pl"}, {0x16, "pt"}, {0x18, "ro"}, {0x19, "ru"},
    {0x1A, "hr"}, {0x1B, "sk"}, {0x1C, "sq"}, {0x1D, "sv"}, {0x1E, "th"}, {0x1F, "tr"},
    {0x20, "ur"}, {0x21, "in"}, {0x22, "uk"}, {0x23, "be"}, {0x24, "sl"}, {0x25, "et"},
    {0x26, "lv"}, {0x27, "lt"}, {0x29, "fa"}, {0x2A, "vi"}, {0x2B, "hy"}, {0x2C, "az"},
    {0x2D, "eu"}, {0x2F, "mk"}, {0x30, "st"}, {0x36, "af"}, {0x37, "ka"}, {0x38, "fo"},
    {0x39, "hi"}, {0x3E, "ms"}, {0x40, "ky"}, {0x41, "sw"}, {0x43, "uz"}, {0x44, "tt"},
    {0x46, "pa"}, {0x47, "gu"}, {0x49, "ta"}, {0x4A, "te"}, {0x4B, "kn"}, {0x4E, "mr"},
    {0x4F, "sa"}, {0x50, "mn"}, {0x55, "my"}, {0x56, "gl"}, {0x57, ""},   {0x5A, ""},
    {0x65, "dv"},
}};

}  // namespace

// Row 0 and rows outside the table give an empty string, as does an identifier that is not listed.
QString isoLanguageCode(int row) {
    if (row <= 0 || row >= static_cast<int>(DvdLanguages.size())) return {};
    const std::uint32_t lcid = DvdLanguages[static_cast<size_t>(row)].lcid;
    // Regional variants fall together here: 0x0409 and 0x0809 both leave 0x09, which is "en".
    const std::uint16_t primary = lcid & 0x3FF;
    // Serbian shares Croatian's primary identifier; its locales are the other sublanguages.
    if (primary == 0x1A && lcid != 0x041A) return QStringLiteral("sr");
    const auto* it = std::find_if(kPrimaryLanguages.begin(), kPrimaryLanguages.end(),
                                  [primary](const PrimaryLanguage& p) { return p.id == primary; });
    return it == kPrimaryLanguages.end() ? QString() : QString::fromLatin1(it->code);
}

}  // namespace kvl
