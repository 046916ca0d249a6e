#pragma once
// Tab 4, ネットワーク設定: the frame of the server's settings (the port ServerPort and the
// switch EnableNetworkServer with their explanations) and the two data frames, whose boxes
// show the last request and its reply, at the design's places. The window drives the controls:
// the switch opens and closes the server, and the boxes are written when a request has been
// answered.
#include "window/designed_page.h"
#include "window/window_view.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace bam {

class NetworkTab : public DesignedPage, public WindowView {
    Q_OBJECT
public:
    // `portText`: the port box's first text.
    explicit NetworkTab(const QString& portText, QWidget* parent = nullptr);

    QString Caption() const override;
    void ShowChange(const SessionChange&) override {}  // requests are shown by the window
    QWidget* Widget() override { return this; }

    QLineEdit* PortBox() const { return ServerPort_; }
    QCheckBox* ServerBox() const { return EnableNetworkServer_; }
    QPlainTextEdit* ReceivedBox() const { return ReceivedStringTextBox_; }
    QPlainTextEdit* SentBox() const { return SendStringTextBox_; }

private:
    QLineEdit* ServerPort_;
    QCheckBox* EnableNetworkServer_;
    QPlainTextEdit* ReceivedStringTextBox_;
    QPlainTextEdit* SendStringTextBox_;
};

}  // namespace bam
