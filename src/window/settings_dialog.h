#pragma once
// The 設定 dialog (ツール → 設定): the program's settings beyond those of the six tabs, each
// applied to the session as soon as it is changed and kept for the next run
// (stored_settings.h):
//   安定するまで推論    the pass (RecallPassComboBox), the largest change that counts as
//                       none (RecallEpsilonTextBox, with RecallEpsilonError beside it) and
//                       the step limit (RecallMaxStepsSpinBox)
//   表示                memories beyond 501 labels on the two grid tabs
//                       (ShowLargeMemoriesCheckBox, explained by ShowLargeMemoriesLabel)
//   ネットワーク        the reply's encoding (ReplyEncodingComboBox) and the recall of requests
//                       (NetworkUntilStableCheckBox), and whether the server listens on every
//                       interface instead of loopback only (AcceptOtherComputersCheckBox)
// The dialog is not modal: the window stays usable while it is open. An epsilon that is not a
// number of 0 or more is refused beside its box, and the setting keeps its old value.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace bam {

class Session;

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(Session& session, QWidget* parent);

    // Sets every control from the session (the dialog shows this when it opens).
    void ShowSessionSettings();

    QComboBox* PassBox() const { return pass_; }
    QLineEdit* EpsilonBox() const { return epsilon_; }
    QLabel* EpsilonError() const { return epsilonError_; }
    QSpinBox* MaxStepsBox() const { return maxSteps_; }
    QCheckBox* ShowLargeMemoriesBox() const { return showLarge_; }
    QComboBox* ReplyEncodingBox() const { return replyEncoding_; }
    QCheckBox* NetworkUntilStableBox() const { return networkUntilStable_; }
    QCheckBox* AcceptOtherComputersBox() const { return acceptOtherComputers_; }

signals:
    // The session's AcceptOtherComputers has been changed here: an open server reopens.
    void AcceptOtherComputersChanged();

private:
    // The recall controls given to the session; an epsilon that does not read is refused.
    void ApplyRecall();
    // Keeps the session's settings for the next run.
    void Keep();

    Session& session_;
    QComboBox* pass_;
    QLineEdit* epsilon_;
    QLabel* epsilonError_;
    QSpinBox* maxSteps_;
    QCheckBox* showLarge_;
    QComboBox* replyEncoding_;
    QCheckBox* networkUntilStable_;
    QCheckBox* acceptOtherComputers_;
    // The network group's rows: one setting a row, its caption in the first column.
    QFormLayout* networkRows_;
};

}  // namespace bam
