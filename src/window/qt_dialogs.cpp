/*
 * Runs the program's modal questions, file choosers and progress display, turning UTF-8 strings
 * into Qt's and the answers back into plain result structs. Each chooser builds its dialog on the
 * stack, blocks in exec() and gives nullopt when the user cancels. Progress is the one part that
 * keeps state between calls: long work calls ProgressCancelled again and again, which starts the
 * timers, later creates the dialog and reports a cancel. ProgressDone must end each piece of work,
 * because it resets the timers, text and dialog that the next piece would otherwise inherit.
 */
#include "window/qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include "network/qt/qt_text.h"
#include "window/messages.h"

namespace bam {

namespace {

// Work shorter than this shows no progress dialog.
constexpr qint64 kProgressDelayMs = 500;
// Events are processed at most this often while the work runs.
constexpr qint64 kEventIntervalMs = 30;
constexpr int kProgressSteps = 1000;

QString Caption() { return ToQString(window_messages::kDialogCaption); }

}  // namespace

QString QtFileDialogFilter(const std::string& filter) {
    const QString text = ToQString(filter);
    // Only the first bar separates: "Table|*.csv" becomes "Table (*.csv)", while "Table
    // (*.csv)|*.csv" comes back as "Table (*.csv)".
    const qsizetype bar = text.indexOf(u'|');
    if (bar < 0) return text;
    const QString description = text.left(bar);
    const QString inParentheses = QStringLiteral("(") + text.mid(bar + 1) + QStringLiteral(")");
    // The dialog reads the pattern from the parentheses at the end of the entry, so a
    // description that already ends with its own pattern is given alone and shows it once.
    if (description.endsWith(inParentheses)) return description;
    return description + QStringLiteral(" ") + inParentheses;
}

// The order is part of the contract: ChooseSaveFile preselects the first entry and reads the last
// as Shift_JIS. "Table|*.csv" gives "Table UTF-8 (*.csv)" and "Table Shift_JIS (*.csv)".
QStringList QtSaveFileDialogFilters(const std::string& filter) {
    const QString text = ToQString(filter);
    const qsizetype bar = text.indexOf(u'|');
    const QString description = bar < 0 ? QString() : text.left(bar) + u' ';
    const QString pattern = bar < 0 ? text : text.mid(bar + 1);
    return {description + QStringLiteral("UTF-8 (") + pattern + u')',
            description + QStringLiteral("Shift_JIS (") + pattern + u')'};
}

QtDialogs::QtDialogs() = default;

// The dialog may have been destroyed already along with its parent window; the QPointer is null
// then, and deleting null does nothing.
QtDialogs::~QtDialogs() { delete progress_.data(); }

void QtDialogs::ShowError(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, Caption(), ToQString(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

namespace {

// The default button is the one Enter presses, which is all that separates the two public
// questions. Closing the box without an answer counts as No, since only Yes gives true.
bool AskWithDefault(const std::string& text, MessageIcon icon, QMessageBox::StandardButton defaultButton) {
    const QMessageBox::Icon qtIcon = icon == MessageIcon::Question ? QMessageBox::Question
                                     : icon == MessageIcon::Error  ? QMessageBox::Critical
                                                                   : QMessageBox::Information;
    QMessageBox box(qtIcon, Caption(), ToQString(text), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(defaultButton);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace

bool QtDialogs::AskYesNo(const std::string& text, MessageIcon icon) {
    return AskWithDefault(text, icon, QMessageBox::Yes);
}

bool QtDialogs::AskYesNoDefaultNo(const std::string& text, MessageIcon icon) {
    return AskWithDefault(text, icon, QMessageBox::No);
}

std::string QtDialogs::AskText(const std::string& prompt, const std::string& title, const std::string& defaultText) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), ToQString(title), ToQString(prompt),
                                               QLineEdit::Normal, ToQString(defaultText), &ok);
    // Cancel and an accepted empty text both come back as an empty string, so callers cannot tell
    // them apart.
    return ok ? ToUtf8(text) : std::string();
}

void UseJapaneseFileTypes(QFileDialog& dialog) {
    // The kinds of file keep Qt's names (those of the system's file types).
    class JapaneseFileTypes : public QFileIconProvider {
    public:
        QString type(const QFileInfo& info) const override {
            if (info.isDir()) return ToQString(window_messages::kFolderType);
            return QFileIconProvider::type(info);
        }
    };
    // The dialog does not take ownership of its icon provider, so one static object serves them
    // all and outlives each of them.
    static JapaneseFileTypes types;
    dialog.setIconProvider(&types);
}

std::optional<FileChoice> QtDialogs::ChooseFile(const std::string& filter) {
    // An open-file dialog only accepts files that exist.
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QtFileDialogFilter(filter));
    UseJapaneseFileTypes(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dialog.selectedFiles().front();
    if (path.isEmpty()) return std::nullopt;
    return FileChoice{ToLocalPath(path), ToLocalPath(QFileInfo(path).fileName())};
}

std::optional<FolderChoice> QtDialogs::ChooseFolder(const std::string& prompt) {
    QFileDialog dialog(QApplication::activeWindow(), ToQString(prompt));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    UseJapaneseFileTypes(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    QString path = dialog.selectedFiles().front();
    if (path.isEmpty()) return std::nullopt;
    // The port hands the folder over without a trailing separator (the root stays "/").
    while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    QString name = QFileInfo(path).fileName();
    // The root "/" has no last component, so fileName() is empty and the path itself serves as the
    // name.
    if (name.isEmpty()) name = QDir::toNativeSeparators(path);
    return FolderChoice{ToLocalPath(path), ToUtf8(name)};
}

std::optional<SaveFileChoice> QtDialogs::ChooseSaveFile(const std::string& filter, const std::string& defaultName) {
    const QStringList filters = QtSaveFileDialogFilters(filter);
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
    UseJapaneseFileTypes(dialog);
    // A name typed without an extension gets the pattern's ("*.csv" gives "csv").
    const QString pattern = ToQString(filter).section(u'|', -1).section(u' ', 0, 0);
    // Only a pattern with a single star names a real extension: "*.csv" sets "csv", but "*.*" has
    // a second star and sets none. Of several patterns separated by spaces, the first counts.
    if (pattern.startsWith(QStringLiteral("*.")) && pattern.indexOf(u'*', 1) < 0) {
        dialog.setDefaultSuffix(pattern.mid(2));
    }
    dialog.selectFile(ToQString(defaultName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dialog.selectedFiles().front();
    // The encoding is known only from the name filter picked, so the comparison must use the same
    // strings that were given to the dialog.
    const TextEncoding encoding =
        dialog.selectedNameFilter() == filters.back() ? TextEncoding::Cp932 : TextEncoding::Utf8;
    return SaveFileChoice{ToLocalPath(path), ToLocalPath(QFileInfo(path).fileName()), encoding};
}

std::optional<FileChoice> QtDialogs::ChooseSavePicture(const std::string& defaultName) {
    const QStringList filters = {ToQString(window_messages::kSvgPictureFilter),
                                 ToQString(window_messages::kPngPictureFilter)};
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // Matches the SVG filter, which is listed first and so is selected when the dialog opens;
    // filterSelected reports only later picks.
    dialog.setDefaultSuffix(QStringLiteral("svg"));
    UseJapaneseFileTypes(dialog);
    // Keeps the suffix in step with the filter, so "plot" typed under the PNG filter becomes
    // "plot.png". The result carries no filter, only path and name.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& picked) {
        dialog.setDefaultSuffix(picked == filters.back() ? QStringLiteral("png") : QStringLiteral("svg"));
    });
    dialog.selectFile(ToQString(defaultName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dialog.selectedFiles().front();
    return FileChoice{ToLocalPath(path), ToLocalPath(QFileInfo(path).fileName())};
}

// Meant to be called often from inside the work: most of its cost is skipped until the event
// interval has passed. Events run in here, so the caller's state must bear being redrawn halfway.
bool QtDialogs::ProgressCancelled(double fractionDone) {
    // An invalid timer marks the first call of a new piece of work; ProgressDone puts it back in
    // that state.
    if (!started_.isValid()) {
        started_.start();
        lastEvents_.start();
    }
    if (!progress_ && started_.elapsed() >= kProgressDelayMs) {
        // The label is read only here, so a text set by DescribeProgress after the dialog has
        // appeared does not change it.
        progress_ =
            new QProgressDialog(progressText_.isEmpty() ? ToQString(window_messages::kProgressLabel) : progressText_,
                                QString(), 0, kProgressSteps, QApplication::activeWindow());
        // Only Esc or a click on the button cancels: the button is never the default and
        // never takes the keyboard focus, so Enter or Space meant for the next question
        // cannot throw the load away.
        auto* cancel = new QPushButton(ToQString(window_messages::kProgressCancel));
        cancel->setAutoDefault(false);
        cancel->setDefault(false);
        cancel->setFocusPolicy(Qt::NoFocus);
        progress_->setCancelButton(cancel);
        progress_->setWindowTitle(Caption());
        progress_->setWindowModality(Qt::ApplicationModal);
        // The delay has already been waited out with started_; Qt's own minimum duration would
        // come on top of it.
        progress_->setMinimumDuration(0);
        // Otherwise reaching 1000 would reset and hide the dialog, though the work may still have
        // steps to do; ProgressDone is what closes it.
        progress_->setAutoClose(false);
        progress_->setAutoReset(false);
        progress_->show();
    }
    // Between event rounds the last known cancel state is returned.
    if (lastEvents_.elapsed() < kEventIntervalMs) return progress_ && progress_->wasCanceled();
    lastEvents_.restart();

    if (progress_) {
        // A fraction outside 0 to 1 is held at the nearer end, so 1.2 shows as 1000 steps.
        const double clamped = fractionDone < 0 ? 0 : (fractionDone > 1 ? 1 : fractionDone);
        progress_->setValue(static_cast<int>(clamped * kProgressSteps));
        // The modal progress dialog keeps the user's input away from the window; socket
        // events wait, so that no request runs in the middle of a load.
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        // Checked again because the events just processed may have destroyed the dialog, which
        // clears the QPointer.
        return progress_ && progress_->wasCanceled();
    }
    // Before the dialog shows, the window is redrawn but takes no input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    return false;
}

// Call this after the previous work's ProgressDone, which clears the text, and before the dialog
// appears.
void QtDialogs::DescribeProgress(const std::string& text) { progressText_ = ToQString(text); }

void QtDialogs::ProgressDone() {
    progressText_.clear();
    // With the timer left running, the next work would count this one's time and show its dialog
    // at once.
    started_.invalidate();
    lastEvents_.invalidate();
    if (progress_) {
        progress_->hide();
        // Deletion waits for the event loop, as events for the dialog may still be pending; the
        // pointer is cleared now so that the next work creates its own.
        progress_->deleteLater();
        progress_ = nullptr;
    }
}

}  // namespace bam
