#include "app/help_text.h"

#include "app/messages.h"
#include "network/qt/qt_text.h"

#include <algorithm>
#include <vector>

#include <QStringList>

namespace bam {

namespace {

// East Asian wide and full-width characters: two columns.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Punctuation that closes (never starts a line) and that opens (never ends one).
bool IsClosing(char32_t c) { return QStringLiteral("、。，．）」』】〕！？：；ー").contains(QString::fromUcs4(&c, 1)); }
bool IsOpening(char32_t c) { return QStringLiteral("（「『【〔").contains(QString::fromUcs4(&c, 1)); }

// The pieces a line may break between: a space, or a run of characters with no break
// inside (a Latin word, one Japanese character with the punctuation that must stay with it).
std::vector<QString> BreakablePieces(const QString& text) {
    const QList<uint> chars = text.toUcs4();
    std::vector<QString> pieces;
    QString piece;
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (c == U' ') {
            if (!piece.isEmpty()) pieces.push_back(piece);
            pieces.push_back(QStringLiteral(" "));
            piece.clear();
            continue;
        }
        if (!piece.isEmpty()) {
            const char32_t before = chars[i - 1];
            const bool breakable = (IsWide(before) || IsWide(c)) && !IsClosing(c) && !IsOpening(before);
            if (breakable) {
                pieces.push_back(piece);
                piece.clear();
            }
        }
        piece += QString::fromUcs4(&c, 1);
    }
    if (!piece.isEmpty()) pieces.push_back(piece);
    return pieces;
}

// `text` wrapped into lines of at most `width` columns (a piece wider than that stands alone).
QStringList Wrap(const QString& text, int width) {
    QStringList lines;
    QString line;
    int used = 0;
    for (const QString& piece : BreakablePieces(text)) {
        const int w = DisplayWidth(piece);
        if (piece == QStringLiteral(" ")) {
            if (used > 0 && used + 1 <= width) {
                line += piece;
                ++used;
            }
            continue;
        }
        if (used > 0 && used + w > width) {
            lines << line.trimmed();
            line.clear();
            used = 0;
        }
        line += piece;
        used += w;
    }
    if (!line.trimmed().isEmpty()) lines << line.trimmed();
    return lines;
}

QString OptionColumn(const Flag& flag) {
    QString text = QStringLiteral("  ");
    if (flag.shortName != '\0') text += QStringLiteral("-") + QChar(flag.shortName) + QStringLiteral(", ");
    text += QStringLiteral("--") + ToQString(flag.name);
    if (flag.valueName) text += QStringLiteral(" <") + ToQString(flag.valueName) + u'>';
    return text;
}

}  // namespace

int DisplayWidth(const QString& text) {
    int width = 0;
    for (uint c : text.toUcs4()) width += IsWide(c) ? 2 : 1;
    return width;
}

QString HelpText(const QString& description, const std::vector<Flag>& flags) {
    // The description column starts after the widest flag that leaves it 48 columns; a wider
    // flag has its description on the lines below it.
    constexpr int kMaxOptionColumn = kHelpWidth - 48 - 2;
    int column = 0;
    for (const Flag& flag : flags) {
        const int w = DisplayWidth(OptionColumn(flag));
        if (w <= kMaxOptionColumn) column = std::max(column, w);
    }
    column += 2;
    QString text = ToQString(app_messages::kUsage) + u'\n';
    for (const QString& line : Wrap(description, kHelpWidth)) text += line + u'\n';
    text += u'\n' + ToQString(app_messages::kFlagsHeading) + u'\n';
    const QString indent(column, u' ');
    for (const Flag& flag : flags) {
        const QString names = OptionColumn(flag);
        const QStringList lines = Wrap(ToQString(flag.help), kHelpWidth - column);
        const int w = DisplayWidth(names);
        qsizetype first = 0;
        if (w + 2 <= column && !lines.isEmpty()) {
            text += names + QString(column - w, u' ') + lines[0] + u'\n';
            first = 1;
        } else {
            text += names + u'\n';
        }
        for (qsizetype i = first; i < lines.size(); ++i) text += indent + lines[i] + u'\n';
    }
    return text;
}

}  // namespace bam
