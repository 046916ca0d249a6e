#pragma once
// The five option check boxes that the inference commands read when they run.
namespace bam {

struct InferenceOptions {
    bool UseSigmoid = true;               // "シグモイド関数を使う"
    bool UseForceStabilityFilter = true;  // "強制安定フィルタを使う"
    bool UseRandomTerm = true;            // "ランダム項を使う"
    bool DoubledLabelIdentify = true;     // "同じラベル名を同一視する"
    bool HoldInitialInputValue = false;   // "初期活性値を維持する"
};

}  // namespace bam
