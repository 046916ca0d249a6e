#pragma once
// The dialog port drawn with Qt: QMessageBox for errors and questions, QInputDialog for the
// input box, QFileDialog for the open-file and save-file dialogs and the folder chooser, and a
// QProgressDialog with a cancel button for long work (Esc or a click on the button cancels;
// Enter does not). Every dialog is modal and is placed
// over the program's active window.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "core/dialogs.h"

class QFileDialog;
class QProgressDialog;

namespace bam {

// The port's one-entry filter "description|pattern" in Qt's form "description (pattern)";
// a description that already ends with "(pattern)" is taken alone, so that the dialog shows
// the pattern once. A filter without "|" is taken as a pattern alone.
QString QtFileDialogFilter(const std::string& filter);

// The save-file dialog's two name filters for the port's one filter entry: the same entry
// once for UTF-8 and once for Shift_JIS, in Qt's form "description encoding (pattern)".
QStringList QtSaveFileDialogFilters(const std::string& filter);

// Gives a file dialog the program's names for the kinds of entry it lists: a folder is
// "フォルダー" (Qt's own name, "Folder", has no Japanese translation).
void UseJapaneseFileTypes(QFileDialog& dialog);

class QtDialogs : public Dialogs {
public:
    QtDialogs();
    ~QtDialogs() override;

    void ShowError(const std::string& text) override;
    bool AskYesNo(const std::string& text, MessageIcon icon) override;
    bool AskYesNoDefaultNo(const std::string& text, MessageIcon icon) override;
    std::string AskText(const std::string& prompt, const std::string& title, const std::string& defaultText) override;
    std::optional<FileChoice> ChooseFile(const std::string& filter) override;
    std::optional<FolderChoice> ChooseFolder(const std::string& prompt) override;
    // Two name filters, SVG and PNG; a name typed without an extension gets the picked one's.
    std::optional<FileChoice> ChooseSavePicture(const std::string& defaultName) override;
    std::optional<SaveFileChoice> ChooseSaveFile(const std::string& filter, const std::string& defaultName) override;
    // Shows the progress dialog once the work has run for half a second, and keeps the
    // program's events flowing so that the window is redrawn and the cancel button works.
    bool ProgressCancelled(double fractionDone) override;
    void ProgressDone() override;
    void DescribeProgress(const std::string& text) override;

private:
    QElapsedTimer started_;     // running while a piece of long work is under way
    QElapsedTimer lastEvents_;  // when events were last processed
    QPointer<QProgressDialog> progress_;
    QString progressText_;  // empty: the text of a load
};

}  // namespace bam
