// The Qt dialog port: the filter it gives the open-file dialog, Qt's own Japanese texts in
// the standard dialogs, and the progress dialog of long work: short work shows nothing, and
// only Esc or a click on its button cancels.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QFileSystemModel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

#include "support/printers.h"
#include "window/japanese_translation.h"
#include "window/qt_dialogs.h"

namespace bam {
namespace {

// Checks the Qt dialog port in three parts: the conversion of its filter strings, the Japanese
// texts of Qt's standard dialogs, and when the progress dialog appears and cancels. Filters are
// tested first as plain strings and then inside a real file dialog. The progress tests find the
// dialog among the application's top-level widgets, report progress until it is visible, send it
// keys or a click, and read the outcome from the next ProgressCancelled call. Installed
// translators and top-level widgets belong to the whole application, so tests share them.
struct FilterCase {
    const char* port;
    const char* qt;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FilterCase.
void PrintTo(const FilterCase& c, std::ostream* out) { *out << bam::testing::Quoted(c.port); }

class QtFileDialogFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(QtFileDialogFilterTest, TurnsDescriptionAndPatternIntoQtsForm) {
    EXPECT_EQ(QtFileDialogFilter(GetParam().port).toStdString(), GetParam().qt);
}

// A description that already ends with its pattern in parentheses is shown as it is.
INSTANTIATE_TEST_SUITE_P(Filters, QtFileDialogFilterTest,
                         ::testing::Values(FilterCase{"連想メモリファイル(*.csv)|*.csv", "連想メモリファイル(*.csv)"},
                                           FilterCase{"CSV (*.csv)|*.csv", "CSV (*.csv)"},
                                           FilterCase{"Text|*.txt *.csv", "Text (*.txt *.csv)"},
                                           FilterCase{"Words(*.txt)|*.csv", "Words(*.txt) (*.csv)"},
                                           FilterCase{"*.csv", "*.csv"}));

TEST(QtFileDialogFilterInDialog, ShowsThePatternOnceAndFiltersByIt) {
    QFileDialog dialog;
    // Only Qt's own dialog is built from child widgets; with a native one the findChild lookups
    // below would have nothing to find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QtFileDialogFilter("連想メモリファイル(*.csv)|*.csv"));
    auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 1);
    EXPECT_EQ(types->itemText(0).toStdString(), "連想メモリファイル(*.csv)");
    auto* files = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    // The combo box shows the description, while the model must hold the bare pattern, since that
    // is what selects the files.
    EXPECT_EQ(files->nameFilters(), QStringList{QStringLiteral("*.csv")});
}

TEST(QtFileDialogTypes, AFolderIsListedInJapanese) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    UseJapaneseFileTypes(dialog);
    dialog.setDirectory(dir.path());
    auto* files = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    const QString sub = QDir(dir.path()).filePath(QStringLiteral("sub"));
    // QFileSystemModel reads folders in the background, so the entry becomes valid only after
    // events have run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->index(sub).isValid(); }, 5000));
    EXPECT_EQ(files->type(files->index(sub)).toStdString(), "フォルダー");
}

// Installs Qt's Japanese texts for one test and takes them away again, so that the other
// tests of this program see the texts they expect.
class JapaneseTranslationTest : public ::testing::Test {
protected:
    void SetUp() override { translator_ = UseJapaneseTranslation(); }
    void TearDown() override {
        // Null when the translation file was not found; then nothing was installed and there is
        // nothing to remove.
        if (translator_ == nullptr) return;
        QCoreApplication::removeTranslator(translator_);
        // The fixture owns the translator that UseJapaneseTranslation returned.
        delete translator_;
    }
    QTranslator* translator_ = nullptr;
};

TEST_F(JapaneseTranslationTest, StandardButtonsReadInJapanese) {
    ASSERT_NE(translator_, nullptr) << "qtbase_ja.qm not found: install qt6-translations-l10n";
    // Built after SetUp has installed the translator, because the buttons take their texts when
    // they are created.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                             QDialogButtonBox::No);
    const struct {
        QDialogButtonBox::StandardButton button;
        const char* text;
    } cases[] = {{QDialogButtonBox::Ok, "OK"},
                 {QDialogButtonBox::Cancel, "キャンセル"},
                 {QDialogButtonBox::Yes, "はい(&Y)"},
                 {QDialogButtonBox::No, "いいえ(&N)"}};
    for (const auto& c : cases) {
        EXPECT_EQ(buttons.button(c.button)->text().toStdString(), c.text);
    }
}

int ProgressDialogs() {
    int count = 0;
    // Hidden dialogs count too, so a dialog that was created but not yet shown would also be
    // noticed.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QProgressDialog*>(w) != nullptr) ++count;
    }
    return count;
}

TEST(QtDialogsProgress, TheFirstReportsOfNewWorkShowNothingAndNeverCancel) {
    QtDialogs dialogs;
    // Compared with the count before the work instead of with zero, so dialogs that already exist
    // do not matter.
    const int before = ProgressDialogs();
    EXPECT_FALSE(dialogs.ProgressCancelled(0.0));
    EXPECT_FALSE(dialogs.ProgressCancelled(0.5));
    EXPECT_EQ(ProgressDialogs(), before);
    dialogs.ProgressDone();
    // After ProgressDone this is the first report of new work, so even a fraction of 1.0 must show
    // nothing.
    EXPECT_FALSE(dialogs.ProgressCancelled(1.0));
    dialogs.ProgressDone();
    EXPECT_EQ(ProgressDialogs(), before);
}

// Reports progress, as long work does, until the port shows its dialog.
QProgressDialog* ReportUntilShown(QtDialogs& dialogs) {
    // Stays null if no dialog appears within 10 seconds; callers assert on it before use.
    QProgressDialog* shown = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            // The report is repeated on each poll because the port gets its chance to show the
            // dialog only inside this call. No input has been sent yet, so a cancel here is an
            // error.
            EXPECT_FALSE(dialogs.ProgressCancelled(0.25));
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QProgressDialog*>(w);
                if (dialog != nullptr && dialog->isVisible()) shown = dialog;
            }
            return shown != nullptr;
        },
        10000);
    return shown;
}

// A key as the user types it: to the widget of the dialog that has the keyboard focus.
void Type(QProgressDialog* dialog, Qt::Key key) {
    // Keys sent to the dialog itself would bypass a focused button, and it is the button that
    // would react to Space or Enter.
    QWidget* target = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, key);
}

TEST(QtDialogsProgress, EnterAndSpaceDoNotCancelButEscDoes) {
    QtDialogs dialogs;
    QProgressDialog* dialog = ReportUntilShown(dialogs);
    ASSERT_NE(dialog, nullptr);
    // Keyboard focus needs an active window, so this comes before the first key.
    QApplication::setActiveWindow(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    // Key_Return is the main keyboard's key and Key_Enter the keypad's. Asking after each key lets
    // a failure name the one that cancelled.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        Type(dialog, key);
        EXPECT_FALSE(dialogs.ProgressCancelled(0.5)) << key;
    }
    // Esc comes last, since the earlier checks need work that has not been cancelled.
    Type(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialogs.ProgressCancelled(0.5));
    dialogs.ProgressDone();
}

TEST(QtDialogsProgress, AClickOnTheButtonCancels) {
    QtDialogs dialogs;
    QProgressDialog* dialog = ReportUntilShown(dialogs);
    ASSERT_NE(dialog, nullptr);
    // Looked up by type alone, so the text check below also confirms that this is the cancel
    // button.
    auto* button = dialog->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text().toStdString(), "キャンセル");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(dialogs.ProgressCancelled(0.5));
    dialogs.ProgressDone();
}

}  // namespace
}  // namespace bam
