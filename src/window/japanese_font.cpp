/*
 * Switches the application font only after finding the family installed, since QFont silently
 * substitutes another for an unknown name.
 */
#include "window/japanese_font.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace bam {

void UseJapaneseFont() {
    const QString family = QStringLiteral("Noto Sans CJK JP");
    if (!QFontDatabase::families().contains(family)) return;
    QFont font(family);
    font.setPointSize(9);
    QApplication::setFont(font);
}

}  // namespace bam
