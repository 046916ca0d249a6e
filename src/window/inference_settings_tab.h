#pragma once
// Tab 3, 推論動作の設定: the five option check boxes, each with its explanation, at the
// design's places. The boxes are the session's options: a change is given to the session at
// once, and the inference commands read the options when they run.

#include "memoryset/inference_options.h"
#include "window/designed_page.h"
#include "window/window_view.h"

class QCheckBox;

namespace bam {

class Session;

class InferenceSettingsTab : public DesignedPage, public WindowView {
    Q_OBJECT
public:
    explicit InferenceSettingsTab(Session& session, QWidget* parent = nullptr);

    QString Caption() const override;
    void ShowChange(const SessionChange&) override {}  // shows no state of the session's
    QWidget* Widget() override { return this; }

    // The five boxes as the inference commands read them.
    InferenceOptions Options() const;

private:
    Session& session_;
    QCheckBox* UseSigmoidCheckBox_;
    QCheckBox* UseForceStabilityFilterCheckBox_;
    QCheckBox* UseRandomTermCheckBox_;
    QCheckBox* HoldInitialInputValue_;
    QCheckBox* DoubledLabelIdentify_;
};

}  // namespace bam
