/*
 * Both conversions walk the text once, looking one unit ahead, so that a CR LF pair makes one
 * break and an unpaired CR or LF makes one by itself.
 */
#include "app/LineEnds.h"

namespace korimaru {

namespace {

constexpr char16_t Cr = u'\r';
constexpr char16_t Lf = u'\n';
constexpr char16_t LineSeparator = u'\u2028';
constexpr char16_t ParagraphSeparator = u'\u2029';

} // namespace

QString toQString(const Text& text) {
    return QString::fromStdU16String(text);
}

Text toText(const QString& text) {
    return text.toStdU16String();
}

Text textFromWidget(const QString& widgetText) {
    Text out;
    // Each lone break grows by one unit; the spare 16 absorbs that many before the string may have
    // to reallocate.
    out.reserve(static_cast<std::size_t>(widgetText.size()) + 16);
    const qsizetype n = widgetText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = widgetText.at(i).unicode();
        if (c == Cr && i + 1 < n && widgetText.at(i + 1).unicode() == Lf) {
            ++i; // CR LF is one line end
        } else if (c != Cr && c != Lf && c != LineSeparator && c != ParagraphSeparator) {
            out.push_back(c);
            continue;
        }
        // Only breaks get here: CR CR LF gives two pairs, one for the lone CR and one for the CR
        // LF.
        out.push_back(Cr);
        out.push_back(Lf);
    }
    return out;
}

QString textForWidget(const Text& text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (c == Cr) {
            if (i + 1 < n && text[i + 1] == Lf) {
                ++i; // CR LF is one line end
            }
            out.append(QChar(Lf));
        } else {
            // A lone LF passes here as it is, and so do U+2028 and U+2029.
            out.append(QChar(c));
        }
    }
    return out;
}

} // namespace korimaru
