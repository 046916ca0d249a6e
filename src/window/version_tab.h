#pragma once
// Tab 5, バージョン情報: the frame "バージョン情報" with three lines (Label1 to Label3) whose
// texts end at one right edge.
#include <QWidget>

#include "window/window_view.h"

namespace bam {

class VersionTab : public QWidget, public WindowView {
    Q_OBJECT
public:
    explicit VersionTab(QWidget* parent = nullptr);

    QString Caption() const override;
    void ShowChange(const SessionChange&) override {}  // its texts never change
    QWidget* Widget() override { return this; }
};

}  // namespace bam
