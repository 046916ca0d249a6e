/*
 * Builds the page once, in the constructor: a settings frame with the port box, the switch and
 * their labels on top, and two text boxes side by side below it. No signal is connected here, so
 * the page does nothing by itself; other code reaches the controls through the accessors.
 */
#include "window/network_tab.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "network/qt/qt_text.h"
#include "window/messages.h"

namespace bam {

namespace wm = window_messages;

NetworkTab::NetworkTab(const QString& portText, QWidget* parent) : DesignedPage(parent) {
    setObjectName("NetworkTab");
    auto* settings = new QGroupBox(ToQString(wm::kNetworkFrame), this);
    settings->setObjectName("NetworkSettingsFrame");
    auto* label4 = new QLabel(ToQString(wm::kLabel4), settings);
    label4->setObjectName("Label4");
    ServerPort_ = new QLineEdit(portText, settings);
    ServerPort_->setObjectName("ServerPort");
    ServerPort_->setAlignment(Qt::AlignCenter);
    EnableNetworkServer_ = CheckBox("EnableNetworkServer", wm::kEnableNetworkServer, false, settings);
    // The first row reaches down to the second, the second to the frame's bottom.
    PlaceDesigned(label4, QRect(240, 360, 2415, 255), 960, 0, 2880);
    // 2880 and 4920 recur as the left edges of the port box and the explanations, and 1575 is the
    // settings frame's height, so moving one control means changing its neighbours' numbers too.
    PlaceDesigned(ServerPort_, QRect(2880, 360, 1455, 270), 960, 0, 4920);
    PlaceDesigned(WrappedLabel("Label9", wm::kLabel9, settings), QRect(4920, 360, 6375, 375), 960);
    PlaceDesigned(EnableNetworkServer_, QRect(240, 960, 4455, 255), 1575, 0, 4920);
    PlaceDesigned(WrappedLabel("Label10", wm::kLabel10, settings), QRect(4920, 960, 6375, 375), 1575);
    Place(settings, 240, 600, 11535, 1575, 2280);

    ReceivedStringTextBox_ = DataTextBox("ReceivedStringTextBox", this);
    SendStringTextBox_ = DataTextBox("SendStringTextBox", this);
    // This frame ends at 240 + 5655 = 5895 and the next starts at 6120; that one ends at 11775,
    // level with the settings frame (240 + 11535).
    Place(TextBoxFrame("ReceivedFrame", wm::kReceivedFrame, ReceivedStringTextBox_, this), 240, 2280, 5655, 5535, -1,
          -1, true);
    Place(TextBoxFrame("SentFrame", wm::kSentFrame, SendStringTextBox_, this), 6120, 2280, 5655, 5535, -1, -1, true);
}

QString NetworkTab::Caption() const { return ToQString(wm::kTabNetwork); }

}  // namespace bam
