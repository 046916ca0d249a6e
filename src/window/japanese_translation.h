#pragma once
// Qt's own Japanese texts for its standard dialogs and buttons (file and folder choosers,
// input box, Yes/No/OK/Cancel), so that they read like the rest of the window.
class QTranslator;

namespace bam {

// Loads qtbase_ja.qm from Qt's translation folder and installs it in the running
// application, which owns it. Returns the translator, or nullptr (and installs nothing)
// when the file is missing. Call right after the QApplication is created.
QTranslator* UseJapaneseTranslation();

}  // namespace bam
