/*
 * Builds a form of controls over the session's settings and carries values both ways between them.
 * ShowSessionSettings copies the session into the controls with their signals blocked. A change by
 * the user runs the other way: a handler writes the session first and then calls Keep, which
 * stores it. The three recall controls share one handler, ApplyRecall, which reads them together,
 * while each other control has a handler of its own. The session holds the values in force, and
 * the controls only mirror it.
 */
#include "window/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/numbers.h"
#include "network/qt/qt_text.h"
#include "network/reply_encoding.h"
#include "session/session.h"
#include "window/messages.h"
#include "window/stored_settings.h"

namespace bam {

namespace wm = window_messages;

namespace {

// A row of a form: its caption (named, its buddy the control) and the control.
void AddRow(QFormLayout* rows, const char* captionName, const char* caption, QWidget* control) {
    // The label takes the control's parent, so the control must already have been created inside
    // its group box.
    auto* label = new QLabel(ToQString(caption), control->parentWidget());
    label->setObjectName(captionName);
    label->setBuddy(control);
    rows->addRow(label, control);
}

// Wrapped text, so that a long explanation grows downwards instead of forcing the dialog wider.
QLabel* Explanation(const char* objectName, const char* text, QWidget* parent) {
    auto* label = new QLabel(ToQString(text), parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// The order matters here: controls are created, then filled from the session, then connected. The
// handlers read several controls at once, so none may run before all of them exist.
SettingsDialog::SettingsDialog(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("SettingsDialog");
    setWindowTitle(ToQString(wm::kSettingsCaption));
    setModal(false);

    // 安定するまで推論
    auto* recall = new QGroupBox(ToQString(wm::kRecallSettings), this);
    auto* recallRows = new QFormLayout(recall);
    // The order of these two items is part of the logic: ShowSessionSettings and ApplyRecall both
    // take index 1 as Hopfield and index 0 as Bidirectional. A new item must go after them, or
    // both places must change.
    pass_ = new QComboBox(recall);
    pass_->setObjectName("RecallPassComboBox");
    pass_->addItem(ToQString(wm::kRecallPassBidirectional));
    pass_->addItem(ToQString(wm::kRecallPassHopfield));
    AddRow(recallRows, "RecallPassLabel", wm::kRecallPassLabel, pass_);
    epsilon_ = new QLineEdit(recall);
    epsilon_->setObjectName("RecallEpsilonTextBox");
    epsilon_->setAlignment(Qt::AlignRight);
    // Wide enough for a sample of twelve decimals in the current font, plus 12 pixels for the
    // frame and margins.
    epsilon_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0.000000000001")) + 12);
    epsilonError_ = new QLabel(recall);
    epsilonError_->setObjectName("RecallEpsilonError");
    epsilonError_->setWordWrap(true);
    epsilonError_->setStyleSheet(QStringLiteral("color: #b00000;"));
    auto* epsilonLine = new QHBoxLayout;
    // The error label takes all the stretch, so the box keeps its fixed width and the message
    // wraps in what is left of the row.
    epsilonLine->addWidget(epsilon_);
    epsilonLine->addWidget(epsilonError_, 1);
    // Built by hand because AddRow takes a single widget, and the field here is a layout of two.
    // The buddy is the box alone.
    auto* epsilonLabel = new QLabel(ToQString(wm::kRecallEpsilonLabel), recall);
    epsilonLabel->setObjectName("RecallEpsilonLabel");
    epsilonLabel->setBuddy(epsilon_);
    recallRows->addRow(epsilonLabel, epsilonLine);
    maxSteps_ = new QSpinBox(recall);
    maxSteps_->setObjectName("RecallMaxStepsSpinBox");
    // LoadDialogSettings accepts the same range from the file, so the two limits must be changed
    // together.
    maxSteps_->setRange(1, 32767);
    AddRow(recallRows, "RecallMaxStepsLabel", wm::kRecallMaxStepsLabel, maxSteps_);

    // 表示
    auto* display = new QGroupBox(ToQString(wm::kSettingsDisplayGroup), this);
    auto* displayRows = new QVBoxLayout(display);
    showLarge_ = new QCheckBox(ToQString(wm::kShowLargeMemories), display);
    showLarge_->setObjectName("ShowLargeMemoriesCheckBox");
    displayRows->addWidget(showLarge_);
    displayRows->addWidget(Explanation("ShowLargeMemoriesLabel", wm::kShowLargeMemoriesLabel, display));

    // ネットワーク
    auto* network = new QGroupBox(ToQString(wm::kSettingsNetworkGroup), this);
    networkRows_ = new QFormLayout(network);
    replyEncoding_ = new QComboBox(network);
    replyEncoding_->setObjectName("ReplyEncodingComboBox");
    // Each item carries its enum value as data, and the code looks items up by that data, so
    // unlike the pass box this list may be reordered freely.
    replyEncoding_->addItem(ToQString(wm::kReplyEncodingAuto), static_cast<int>(ReplyEncoding::Auto));
    replyEncoding_->addItem(ToQString(wm::kReplyEncodingCp932), static_cast<int>(ReplyEncoding::Cp932));
    replyEncoding_->addItem(ToQString(wm::kReplyEncodingUtf8), static_cast<int>(ReplyEncoding::Utf8));
    replyEncoding_->setToolTip(ToQString(wm::kReplyEncodingNote));
    AddRow(networkRows_, "ReplyEncodingLabel", wm::kReplyEncodingLabel, replyEncoding_);
    // The empty caption puts the note in the second column, under the box it explains. The check
    // boxes below are added without a caption and span both columns.
    networkRows_->addRow(QString(), Explanation("ReplyEncodingNote", wm::kReplyEncodingNote, network));
    networkUntilStable_ = new QCheckBox(ToQString(wm::kNetworkUntilStable), network);
    networkUntilStable_->setObjectName("NetworkUntilStableCheckBox");
    networkRows_->addRow(networkUntilStable_);
    acceptOtherComputers_ = new QCheckBox(ToQString(wm::kAcceptOtherComputers), network);
    acceptOtherComputers_->setObjectName("AcceptOtherComputersCheckBox");
    networkRows_->addRow(acceptOtherComputers_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(ToQString(wm::kSettingsClose));
    // The Close button has the reject role, so it arrives as rejected. Nothing is rolled back,
    // since every change has been applied by then.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(recall);
    layout->addWidget(display);
    layout->addWidget(network);
    layout->addStretch(1);
    layout->addWidget(buttons);
    // The width of 36 full-width kana, so the minimum follows the font.
    setMinimumWidth(fontMetrics().horizontalAdvance(QChar(0x3042)) * 36);

    ShowSessionSettings();

    // Connected last because a combo box emits currentIndexChanged as soon as its first item is
    // added; an earlier connection would have written that default into the session.
    connect(pass_, &QComboBox::currentIndexChanged, this, [this] { ApplyRecall(); });
    connect(maxSteps_, &QSpinBox::valueChanged, this, [this] { ApplyRecall(); });
    // Waits for the end of the edit, not each keystroke: ApplyRecall rewrites the box, which would
    // disturb a number still being typed.
    connect(epsilon_, &QLineEdit::editingFinished, this, [this] { ApplyRecall(); });
    connect(showLarge_, &QCheckBox::toggled, this, [this](bool on) {
        session_.SetShowLargeMemories(on);
        Keep();
    });
    connect(replyEncoding_, &QComboBox::currentIndexChanged, this, [this](int index) {
        session_.SetReplyEncoding(static_cast<ReplyEncoding>(replyEncoding_->itemData(index).toInt()));
        Keep();
    });
    connect(networkUntilStable_, &QCheckBox::toggled, this, [this](bool on) {
        session_.SetNetworkUntilStable(on);
        Keep();
    });
    connect(acceptOtherComputers_, &QCheckBox::toggled, this, [this](bool on) {
        session_.SetAcceptOtherComputers(on);
        Keep();
        // Emitted after the session is set and the value stored, so a receiver that reads the
        // session finds the new value.
        emit AcceptOtherComputersChanged();
    });
}

// Without the blockers, setting the pass would run ApplyRecall, which would give the session the
// old epsilon and step count still standing in the other boxes. A control added to the dialog
// needs a blocker here too.
void SettingsDialog::ShowSessionSettings() {
    // Setting the controls is not a change of the user's.
    const QSignalBlocker b1(pass_), b2(epsilon_), b3(maxSteps_), b4(showLarge_), b5(replyEncoding_),
        b6(networkUntilStable_), b7(acceptOtherComputers_);
    const RecallSettings& recall = session_.Recall();
    pass_->setCurrentIndex(recall.pass == RecallPass::Hopfield ? 1 : 0);
    epsilon_->setText(ToQString(FormatShortest(recall.epsilon)));
    // A message about an earlier refused text no longer fits the value now shown.
    epsilonError_->clear();
    maxSteps_->setValue(recall.maxSteps);
    showLarge_->setChecked(session_.ShowLargeMemories());
    replyEncoding_->setCurrentIndex(replyEncoding_->findData(static_cast<int>(session_.ReplyEncodingSetting())));
    networkUntilStable_->setChecked(session_.NetworkUntilStable());
    acceptOtherComputers_->setChecked(session_.AcceptOtherComputers());
}

void SettingsDialog::ApplyRecall() {
    // Starts from the session's settings, so a refused epsilon leaves the old one in this copy
    // while the pass and the step limit still go through.
    RecallSettings recall = session_.Recall();
    recall.pass = pass_->currentIndex() == 1 ? RecallPass::Hopfield : RecallPass::Bidirectional;
    recall.maxSteps = maxSteps_->value();
    const QString typed = epsilon_->text();
    // The reader of the command line's --epsilon, so that both take the same texts.
    if (const std::optional<double> epsilon = ParseSettingNumber(ToUtf8(typed))) {
        recall.epsilon = *epsilon;
        epsilonError_->clear();
    } else {
        // The setting keeps its value, which the box shows again, and the reason stands beside.
        epsilonError_->setText(ToQString(wm::kEpsilonInvalidBefore) + typed + ToQString(wm::kEpsilonInvalidAfter));
    }
    // Also normalises an accepted text to its shortest form. setText does not emit
    // editingFinished, so this does not call ApplyRecall again.
    epsilon_->setText(ToQString(FormatShortest(recall.epsilon)));
    session_.SetRecall(recall);
    Keep();
}

// Writes every setting of the dialog, not just the one that changed.
void SettingsDialog::Keep() { SaveDialogSettings(session_); }

}  // namespace bam
