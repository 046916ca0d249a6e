// The Qt dialog port: the filter it gives the open-file dialog, and short work that shows
// no progress dialog.
#include <QApplication>
#include <QProgressDialog>
#include <gtest/gtest.h>

#include "window/qt_dialogs.h"

namespace bam {
namespace {

struct FilterCase {
    const char* port;
    const char* qt;
};

class QtFileDialogFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(QtFileDialogFilterTest, TurnsDescriptionAndPatternIntoQtsForm) {
    EXPECT_EQ(QtFileDialogFilter(GetParam().port).toStdString(), GetParam().qt);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, QtFileDialogFilterTest,
    ::testing::Values(FilterCase{"連想メモリファイル(*.csv)|*.csv", "連想メモリファイル(*.csv) (*.csv)"},
                      FilterCase{"Text|*.txt *.csv", "Text (*.txt *.csv)"},
                      FilterCase{"*.csv", "*.csv"}));

int ProgressDialogs() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QProgressDialog*>(w) != nullptr) ++count;
    }
    return count;
}

TEST(QtDialogsProgress, TheFirstReportsOfNewWorkShowNothingAndNeverCancel) {
    QtDialogs dialogs;
    const int before = ProgressDialogs();
    EXPECT_FALSE(dialogs.progressCancelled(0.0));
    EXPECT_FALSE(dialogs.progressCancelled(0.5));
    EXPECT_EQ(ProgressDialogs(), before);
    dialogs.progressDone();
    EXPECT_FALSE(dialogs.progressCancelled(1.0));
    dialogs.progressDone();
    EXPECT_EQ(ProgressDialogs(), before);
}

}  // namespace
}  // namespace bam
