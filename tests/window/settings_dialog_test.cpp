// The settings dialog (ツール → 設定): the settings the six tabs do not hold, applied to the
// session at once, refused with a reason when they do not read, and kept for the next run.
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "window_fixture.h"

namespace bam::testing {
namespace {

using SettingsDialogTest = WindowTest;

// The dialog's controls, none of which stands on a tab.
constexpr const char* kControls[] = {"RecallPassComboBox",    "RecallEpsilonTextBox",
                                     "RecallMaxStepsSpinBox", "ShowLargeMemoriesCheckBox",
                                     "ReplyEncodingComboBox", "NetworkUntilStableCheckBox"};

// The step limit is set on the session directly, not through the dialog, so the 12 read from the
// box further down must have come from the session.
TEST_F(SettingsDialogTest, ToolsSettingsShowsTheSessionsSettingsInADialogOfTheirOwn) {
    Start();
    RecallSettings recall = session->Recall();
    recall.maxSteps = 12;
    session->SetRecall(recall);
    EXPECT_FALSE(window->GetSettingsDialog()->isVisible());
    Trigger("MenuSettings");
    SettingsDialog* dialog = window->GetSettingsDialog();
    EXPECT_TRUE(dialog->isVisible());
    // Not modal: the main window still takes input while the settings are open.
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle().toStdString(), "設定");
    EXPECT_EQ(dialog->MaxStepsBox()->value(), 12);
    // Only the step limit was changed above, so this is the epsilon the session started with. The
    // comparison is on text, so 1e-06 must appear in exactly this form.
    EXPECT_EQ(dialog->EpsilonBox()->text(), "1e-06");
    for (const char* name : kControls) {
        EXPECT_NE(dialog->findChild<QWidget*>(name), nullptr) << name;
        // findChild searches all descendants, so a control nested at any depth inside a tab would
        // be caught here.
        EXPECT_EQ(window->Tabs()->findChild<QWidget*>(name), nullptr) << name;
    }
}

TEST_F(SettingsDialogTest, AnEpsilonThatIsNoNumberOfZeroOrMoreIsRefusedBesideItsBox) {
    Start();
    Trigger("MenuSettings");
    SettingsDialog* dialog = window->GetSettingsDialog();
    QLineEdit* box = dialog->EpsilonBox();
    // A value other than the starting 1e-06, so that a refusal falling back to the default instead
    // of the value in use would fail below.
    box->setText("0.25");
    // setText does not emit editingFinished, which Qt sends on Return or loss of focus, so the
    // test emits it by hand.
    emit box->editingFinished();
    ASSERT_EQ(session->Recall().epsilon, 0.25);
    EXPECT_TRUE(dialog->EpsilonError()->text().isEmpty());
    // "1,5" has a comma for its decimal point, and "nan" may read as a double but is not 0 or
    // more.
    for (const char* bad : {"abc", "-1", "", "1,5", "nan"}) {
        SCOPED_TRACE(bad);
        box->setText(QString::fromUtf8(bad));
        emit box->editingFinished();
        EXPECT_EQ(session->Recall().epsilon, 0.25);
        EXPECT_EQ(box->text(), "0.25");
        const QString why = dialog->EpsilonError()->text();
        // The box already shows 0.25 again, so the reason has to quote the refused text; for the
        // empty string the brackets stand with nothing between them.
        EXPECT_EQ(why.toStdString(), "「" + std::string(bad) + "」は 0 以上の数ではないため、値を変えませんでした。");
        // A widget counts as visible only when its parents are shown too, which is why the dialog
        // was opened first.
        EXPECT_TRUE(dialog->EpsilonError()->isVisible());
        // Beside its box, on the same line.
        EXPECT_GT(dialog->EpsilonError()->x(), box->x() + box->width() - 1);
    }
    // A number of 0 or more is taken, in any form the command line's reader takes, and the
    // reason goes.
    for (const auto& [text, value] : {std::pair<const char*, double>{" 1E-3 ", 1e-3},
                                      {"0", 0.0},
                                      {".5", 0.5},
                                      {"1e999", HUGE_VAL},
                                      {"inf", HUGE_VAL}}) {
        box->setText(text);
        emit box->editingFinished();
        EXPECT_EQ(session->Recall().epsilon, value) << text;
        // The first pass is the telling one: the reason for "nan" still stands when " 1E-3 " is
        // entered and must be cleared by it.
        EXPECT_TRUE(dialog->EpsilonError()->text().isEmpty()) << text;
    }
}

TEST_F(SettingsDialogTest, TheDialogsSettingsAreKeptForTheNextRun) {
    Start();
    SettingsDialog* dialog = window->GetSettingsDialog();
    dialog->PassBox()->setCurrentIndex(1);
    dialog->EpsilonBox()->setText("0.01");
    // The combo boxes, check boxes and spin box signal a change when set from code; the line edit
    // needs this emit.
    emit dialog->EpsilonBox()->editingFinished();
    dialog->MaxStepsBox()->setValue(7);
    dialog->ShowLargeMemoriesBox()->setChecked(true);
    dialog->ReplyEncodingBox()->setCurrentIndex(2);
    dialog->NetworkUntilStableBox()->setChecked(true);
    dialog->AcceptOtherComputersBox()->setChecked(true);

    Restart();
    // The session is checked before the dialog is opened again, so these values cannot come from
    // opening it.
    EXPECT_TRUE(session->AcceptOtherComputers());
    EXPECT_EQ(session->Recall().pass, RecallPass::Hopfield);
    EXPECT_EQ(session->Recall().epsilon, 0.01);
    EXPECT_EQ(session->Recall().maxSteps, 7);
    EXPECT_TRUE(session->ShowLargeMemories());
    EXPECT_EQ(session->ReplyEncodingSetting(), ReplyEncoding::Utf8);
    EXPECT_TRUE(session->NetworkUntilStable());
    Trigger("MenuSettings");
    // Fetched anew, so that the pointer from before the restart is not used again.
    dialog = window->GetSettingsDialog();
    EXPECT_EQ(dialog->PassBox()->currentIndex(), 1);
    EXPECT_EQ(dialog->EpsilonBox()->text(), "0.01");
    EXPECT_EQ(dialog->MaxStepsBox()->value(), 7);
    EXPECT_TRUE(dialog->ShowLargeMemoriesBox()->isChecked());
    EXPECT_EQ(dialog->ReplyEncodingBox()->currentIndex(), 2);
    EXPECT_TRUE(dialog->NetworkUntilStableBox()->isChecked());
    EXPECT_TRUE(dialog->AcceptOtherComputersBox()->isChecked());
}

TEST_F(SettingsDialogTest, TheLargeMemoryExplanationNamesTheTabsByTheirCaptions) {
    Start();
    const auto* label = SettingsControl<QLabel>("ShowLargeMemoriesLabel");
    ASSERT_NE(label, nullptr);
    const QString text = label->text();
    for (int tab : {kInputOutputTab, kMatrixTab}) {
        // The captions are read from the tabs at run time, so renaming a tab without changing the
        // explanation fails here.
        EXPECT_TRUE(text.contains(QStringLiteral("「") + window->Tabs()->tabText(tab) + QStringLiteral("」")))
            << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("タブ 1"))) << text.toStdString();
}

}  // namespace
}  // namespace bam::testing
