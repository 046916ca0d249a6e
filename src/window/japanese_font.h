#pragma once
// The program's font: Japanese glyph forms for every text, where such a font is installed.
namespace bam {

// Makes "Noto Sans CJK JP" at 9 points the application font when it is installed; otherwise
// the platform's font stays. Call once, after the QApplication exists.
void UseJapaneseFont();

}  // namespace bam
