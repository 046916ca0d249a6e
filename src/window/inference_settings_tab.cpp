/*
 * Builds the page of option boxes and keeps the session in step with them. The constructor fills
 * the boxes from the session's options, places each beside its explanation and then connects it.
 * From there data flows one way, from boxes to session: a toggle makes Options() read the boxes
 * afresh and hands the complete set to SetOptions().
 */
#include "window/inference_settings_tab.h"

#include <QCheckBox>
#include <QLabel>

#include "network/qt/qt_text.h"
#include "session/session.h"
#include "window/designed_page.h"
#include "window/messages.h"

namespace bam {

namespace wm = window_messages;

InferenceSettingsTab::InferenceSettingsTab(Session& session, QWidget* parent)
    : DesignedPage(parent), session_(session) {
    setObjectName("InferenceSettingsTab");
    DesignedPage* page = this;

    // The boxes start as the session's options (by default: all set but the hold).
    const InferenceOptions& options = session_.Options();
    UseSigmoidCheckBox_ = CheckBox("UseSigmoidCheckBox", wm::kUseSigmoid, options.UseSigmoid, page);
    UseForceStabilityFilterCheckBox_ = CheckBox("UseForceStabilityFilterCheckBox", wm::kUseForceStabilityFilter,
                                                options.UseForceStabilityFilter, page);
    UseRandomTermCheckBox_ = CheckBox("UseRandomTermCheckBox", wm::kUseRandomTerm, options.UseRandomTerm, page);
    HoldInitialInputValue_ =
        CheckBox("HoldInitialInputValue", wm::kHoldInitialInputValue, options.HoldInitialInputValue, page);
    DoubledLabelIdentify_ =
        CheckBox("DoubledLabelIdentify", wm::kDoubledLabelIdentify, options.DoubledLabelIdentify, page);

    // Check boxes at left 480, their explanations at left 3240 on the same line, 8175 wide.
    // Each row reaches down to the next one; the last to the page's bottom.
    const struct {
        QCheckBox* box;
        int top;
        int width;
        const char* labelName;
        int labelHeight;
        const char* text;
        // Equal to the next row's top, as 1440 ends the first row and starts the second, so moving
        // a row means changing both numbers; -1 stands for the last row.
        int bottom;
    } rows[] = {{UseSigmoidCheckBox_, 840, 1935, "Label5", 375, wm::kLabel5, 1440},
                {UseForceStabilityFilterCheckBox_, 1440, 2055, "Label6", 615, wm::kLabel6, 2280},
                {UseRandomTermCheckBox_, 2280, 1575, "Label7", 615, wm::kLabel7, 3120},
                {HoldInitialInputValue_, 3120, 2415, "Label11", 615, wm::kLabel11, 3960},
                {DoubledLabelIdentify_, 3960, 2415, "Label8", 615, wm::kLabel8, -1}};
    for (const auto& row : rows) {
        page->Place(row.box, 480, row.top, row.width, 255, row.bottom, 3240);
        page->Place(WrappedLabel(row.labelName, row.text, page), 3240, row.top, 8175, row.labelHeight, row.bottom);
        // Connected only once all five members are set, because a single toggle reads every box.
        connect(row.box, &QCheckBox::toggled, this, [this] { session_.SetOptions(Options()); });
    }
}

QString InferenceSettingsTab::Caption() const { return ToQString(wm::kTabInferenceSettings); }

InferenceOptions InferenceSettingsTab::Options() const {
    // Starts from a default object, not from the session's options: an option without a line here
    // would fall back to its default in the session at the next toggle of any box.
    InferenceOptions options;
    options.UseSigmoid = UseSigmoidCheckBox_->isChecked();
    options.UseForceStabilityFilter = UseForceStabilityFilterCheckBox_->isChecked();
    options.UseRandomTerm = UseRandomTermCheckBox_->isChecked();
    options.DoubledLabelIdentify = DoubledLabelIdentify_->isChecked();
    options.HoldInitialInputValue = HoldInitialInputValue_->isChecked();
    return options;
}

}  // namespace bam
