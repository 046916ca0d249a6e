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
#include "network/reply_encoding.h"
#include "session/session.h"
#include "window/messages.h"
#include "window/stored_settings.h"

namespace bam {

namespace wm = window_messages;

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// A row of a form: its caption (named, its buddy the control) and the control.
void AddRow(QFormLayout* rows, const char* captionName, const char* caption, QWidget* control) {
    auto* label = new QLabel(Utf8(caption), control->parentWidget());
    label->setObjectName(captionName);
    label->setBuddy(control);
    rows->addRow(label, control);
}

QLabel* Explanation(const char* objectName, const char* text, QWidget* parent) {
    auto* label = new QLabel(Utf8(text), parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

}  // namespace

SettingsDialog::SettingsDialog(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("SettingsDialog");
    setWindowTitle(Utf8(wm::kSettingsCaption));
    setModal(false);

    // 安定するまで推論
    auto* recall = new QGroupBox(Utf8(wm::kRecallSettings), this);
    auto* recallRows = new QFormLayout(recall);
    pass_ = new QComboBox(recall);
    pass_->setObjectName("RecallPassComboBox");
    pass_->addItem(Utf8(wm::kRecallPassBidirectional));
    pass_->addItem(Utf8(wm::kRecallPassHopfield));
    AddRow(recallRows, "RecallPassLabel", wm::kRecallPassLabel, pass_);
    epsilon_ = new QLineEdit(recall);
    epsilon_->setObjectName("RecallEpsilonTextBox");
    epsilon_->setAlignment(Qt::AlignRight);
    epsilon_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0.000000000001")) + 12);
    epsilonError_ = new QLabel(recall);
    epsilonError_->setObjectName("RecallEpsilonError");
    epsilonError_->setWordWrap(true);
    epsilonError_->setStyleSheet(QStringLiteral("color: #b00000;"));
    auto* epsilonLine = new QHBoxLayout;
    epsilonLine->addWidget(epsilon_);
    epsilonLine->addWidget(epsilonError_, 1);
    auto* epsilonLabel = new QLabel(Utf8(wm::kRecallEpsilonLabel), recall);
    epsilonLabel->setObjectName("RecallEpsilonLabel");
    epsilonLabel->setBuddy(epsilon_);
    recallRows->addRow(epsilonLabel, epsilonLine);
    maxSteps_ = new QSpinBox(recall);
    maxSteps_->setObjectName("RecallMaxStepsSpinBox");
    maxSteps_->setRange(1, 32767);
    AddRow(recallRows, "RecallMaxStepsLabel", wm::kRecallMaxStepsLabel, maxSteps_);

    // 表示
    auto* display = new QGroupBox(Utf8(wm::kSettingsDisplayGroup), this);
    auto* displayRows = new QVBoxLayout(display);
    showLarge_ = new QCheckBox(Utf8(wm::kShowLargeMemories), display);
    showLarge_->setObjectName("ShowLargeMemoriesCheckBox");
    displayRows->addWidget(showLarge_);
    displayRows->addWidget(Explanation("ShowLargeMemoriesLabel", wm::kShowLargeMemoriesLabel, display));

    // ネットワーク
    auto* network = new QGroupBox(Utf8(wm::kSettingsNetworkGroup), this);
    networkRows_ = new QFormLayout(network);
    replyEncoding_ = new QComboBox(network);
    replyEncoding_->setObjectName("ReplyEncodingComboBox");
    replyEncoding_->addItem(Utf8(wm::kReplyEncodingAuto), static_cast<int>(ReplyEncoding::Auto));
    replyEncoding_->addItem(Utf8(wm::kReplyEncodingCp932), static_cast<int>(ReplyEncoding::Cp932));
    replyEncoding_->addItem(Utf8(wm::kReplyEncodingUtf8), static_cast<int>(ReplyEncoding::Utf8));
    replyEncoding_->setToolTip(Utf8(wm::kReplyEncodingNote));
    AddRow(networkRows_, "ReplyEncodingLabel", wm::kReplyEncodingLabel, replyEncoding_);
    networkRows_->addRow(QString(), Explanation("ReplyEncodingNote", wm::kReplyEncodingNote, network));
    networkUntilStable_ = new QCheckBox(Utf8(wm::kNetworkUntilStable), network);
    networkUntilStable_->setObjectName("NetworkUntilStableCheckBox");
    networkRows_->addRow(networkUntilStable_);
    acceptOtherComputers_ = new QCheckBox(Utf8(wm::kAcceptOtherComputers), network);
    acceptOtherComputers_->setObjectName("AcceptOtherComputersCheckBox");
    networkRows_->addRow(acceptOtherComputers_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(Utf8(wm::kSettingsClose));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(recall);
    layout->addWidget(display);
    layout->addWidget(network);
    layout->addStretch(1);
    layout->addWidget(buttons);
    setMinimumWidth(fontMetrics().horizontalAdvance(QChar(0x3042)) * 36);

    ShowSessionSettings();

    connect(pass_, &QComboBox::currentIndexChanged, this, [this] { ApplyRecall(); });
    connect(maxSteps_, &QSpinBox::valueChanged, this, [this] { ApplyRecall(); });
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
        emit AcceptOtherComputersChanged();
    });
}

void SettingsDialog::ShowSessionSettings() {
    // Setting the controls is not a change of the user's.
    const QSignalBlocker b1(pass_), b2(epsilon_), b3(maxSteps_), b4(showLarge_), b5(replyEncoding_),
        b6(networkUntilStable_), b7(acceptOtherComputers_);
    const RecallSettings& recall = session_.Recall();
    pass_->setCurrentIndex(recall.pass == RecallPass::Hopfield ? 1 : 0);
    epsilon_->setText(QString::fromStdString(FormatShortest(recall.epsilon)));
    epsilonError_->clear();
    maxSteps_->setValue(recall.maxSteps);
    showLarge_->setChecked(session_.ShowLargeMemories());
    replyEncoding_->setCurrentIndex(
        replyEncoding_->findData(static_cast<int>(session_.ReplyEncodingSetting())));
    networkUntilStable_->setChecked(session_.NetworkUntilStable());
    acceptOtherComputers_->setChecked(session_.AcceptOtherComputers());
}

void SettingsDialog::ApplyRecall() {
    RecallSettings recall = session_.Recall();
    recall.pass = pass_->currentIndex() == 1 ? RecallPass::Hopfield : RecallPass::Bidirectional;
    recall.maxSteps = maxSteps_->value();
    const QString typed = epsilon_->text();
    // The reader of the command line's --epsilon, so that both take the same texts.
    if (const std::optional<double> epsilon = ParseSettingNumber(typed.toStdString())) {
        recall.epsilon = *epsilon;
        epsilonError_->clear();
    } else {
        // The setting keeps its value, which the box shows again, and the reason stands beside.
        epsilonError_->setText(Utf8(wm::kEpsilonInvalidBefore) + typed + Utf8(wm::kEpsilonInvalidAfter));
    }
    epsilon_->setText(QString::fromStdString(FormatShortest(recall.epsilon)));
    session_.SetRecall(recall);
    Keep();
}

void SettingsDialog::Keep() { SaveDialogSettings(session_); }

}  // namespace bam
