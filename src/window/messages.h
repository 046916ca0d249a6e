/*
 * Gathers the display texts as constants, so that wording is changed in one place and the views
 * hold only names. Being inline, each constant has a single definition however many sources
 * include the header. They are plain char pointers: the views shown turn them into Qt strings with
 * ToQString, and joining them with + needs a std::string on one side, as in the size column of the
 * memory list. Sentences with a value inside are cut into pieces that the caller puts around it,
 * so spaces and brackets at the ends of the pieces belong to the text.
 */
#pragma once
// The texts this layer shows.
namespace bam::window_messages {

// The matrix view and the input/output view.
inline constexpr const char* kMatrixTooBig = "連想メモリのサイズが大きすぎるため、表示できません。";
inline constexpr const char* kRowFrameCaption = "行";
inline constexpr const char* kColFrameCaption = "列";
inline constexpr const char* kLabelNameHeading = "ラベルの名前";
inline constexpr const char* kInitialInputHeading = "初期入力値";
inline constexpr const char* kActivityHeading = "現在の活性値";

// The main window: caption, menus, tool bar, tabs and the controls of tabs 3 to 5.
inline constexpr const char* kWindowCaption = "双方向連想メモリ BAM (Bidirectional Associative Memory)";

// In Qt menu texts "&" marks the next letter as the access key and is not shown itself: "(&F)"
// appears as "(F)" with the F underlined. The letter is added in brackets because the Japanese
// words have no Latin letter to mark. A literal ampersand would have to be written "&&".
inline constexpr const char* kMenuFile = "ファイル(&F)";
// kTab0NoMemory quotes this text and kMenuFile without their access keys, so a new wording here
// has to be repeated there.
inline constexpr const char* kMenuOpenFile = "連想メモリファイルを開く(&F)";
inline constexpr const char* kMenuOpenDirectory = "連想メモリディレクトリを開く(&D)";
inline constexpr const char* kMenuCloseMatrix = "連想メモリを閉じる(&C)";
inline constexpr const char* kMenuEndApp = "終了(&X)";
inline constexpr const char* kMenuInference = "推論動作(&I)";
inline constexpr const char* kMenuInferenceRowToCol = "行から列へ推論を行う(&R)";
inline constexpr const char* kMenuInferenceBidirection = "双方向に推論を行う(&B)";
inline constexpr const char* kMenuInferenceColToRow = "列から行へ推論を行う(&C)";
inline constexpr const char* kMenuClearIOMatrix = "入出力行列をクリア(&C)";
inline constexpr const char* kMenuResetIOMatrix = "入出力行列をリセット(&I)";
inline constexpr const char* kMenuEditAssociativeMatrix = "マトリクス操作(&E)";
inline constexpr const char* kMenuAddNoise = "ランダムノイズを追加(&R)";
inline constexpr const char* kMenuNormalization = "連想マトリクスを正規化する(&N)";
inline constexpr const char* kMenuHelp = "ヘルプ(&H)";
inline constexpr const char* kMenuVersionInformation = "バージョン情報(&A)";

// The tool texts have no access key and some are worded differently from the menu text of the same
// command (連想マトリクス here, 連想メモリ there), so neither can be derived from the other and a change of
// wording may concern both.
inline constexpr const char* kToolOpenFile = "連想マトリクスファイルを開く";
inline constexpr const char* kToolOpenDirectory = "連想マトリクスディレクトリを開く";
inline constexpr const char* kToolCloseMatrix = "選択中の連想マトリクスを閉じる";
inline constexpr const char* kToolColToRow = "列から行に推論を行う";
inline constexpr const char* kToolBidirection = "双方向に推論を行う";
inline constexpr const char* kToolRowToCol = "行から列に推論を行う";
inline constexpr const char* kToolResetIOMatrix = "入出力行列をリセット";
inline constexpr const char* kMenuOpenPairFile = "対のファイルから連想メモリを作成(&P)";
inline constexpr const char* kMenuSaveFile = "連想メモリファイルに保存(&S)";
inline constexpr const char* kMenuSaveActivities = "活性値を CSV に保存(&A)";
inline constexpr const char* kMenuSaveRecall = "経過を CSV に保存(&R)";
inline constexpr const char* kMenuLearn = "学習(&L)";
// 編集: undoes the last learning, noise or normalisation (Ctrl+Z).
inline constexpr const char* kMenuEdit = "編集(&D)";
inline constexpr const char* kMenuUndo = "元に戻す(&U)";
inline constexpr const char* kMenuLearnCurrentPair = "現在の入力を対として記憶(&M)";
// The minus sign is U+2212, not the ASCII hyphen, so a search for "-1" does not find this text.
inline constexpr const char* kMenuLearnZeroAsMinusOne = "0 を −1 として学習(&Z)";
inline constexpr const char* kToolSaveFile = "選択中の連想マトリクスをファイルに保存";
// kRecallNoRun and kRecallSettings repeat these words without the access key; the three should
// stay alike, since the first tells the user which command to choose.
inline constexpr const char* kMenuInferenceUntilStable = "安定するまで推論(&S)";
inline constexpr const char* kToolUntilStable = "安定するまで推論を行う";

inline constexpr const char* kTabMemoryList = "連想メモリの選択";
inline constexpr const char* kTabInputOutput = "初期入力値と活性値の状態";
// Returned by MatrixView::Caption. kShowLargeMemoriesLabel names this tab and kTabInputOutput in
// its sentence, so renaming either tab means editing that sentence too.
inline constexpr const char* kTabMatrix = "連想マトリクスの状態";
inline constexpr const char* kTabInferenceSettings = "推論動作の設定";
inline constexpr const char* kTabNetwork = "ネットワーク設定";
inline constexpr const char* kTabVersion = "バージョン情報";

inline constexpr const char* kUseSigmoid = "シグモイド関数を使う";
inline constexpr const char* kUseForceStabilityFilter = "強制安定フィルタを使う";
inline constexpr const char* kUseRandomTerm = "ランダム項を使う";
inline constexpr const char* kHoldInitialInputValue = "初期活性値を維持する";
inline constexpr const char* kDoubledLabelIdentify = "同じラベル名を同一視する";
inline constexpr const char* kLabel5 =
    "行列計算後に得られる値をシグモイド関数に代入して、これを活性値とします。このチェックをはずすと、上限(+1)と下限(-1)でカットオフされます。通常はシグモイド関数を使います。";
inline constexpr const char* kLabel6 =
    "入出力行列の数値変化に特殊なフィルタをかけることで、一定値に近づくように安定化をはかります。この機能を使わないと、安定せずに異常な結果が得られてしまうことがありますが、このフィルタは独自の理論に基づくものなので一般的ではなく、必要に応じて利用してください。";
inline constexpr const char* kLabel7 =
    "行列計算時に、ランダムに値を加えたり引いたりします。ランダム項の値の絶対値は、最大でデフォルトの初期入力値の1%に指定されています。ランダム項を用いると、ボルツマンマシンのように、極小値に落ち込む可能性を減少させることができます。";
inline constexpr const char* kLabel11 =
    "連想マトリクスの与え方によっては、プラスの初期活性値を与えたラベルの活性値がマイナスになることがあります。この機能を有効にすると、ゼロでない初期活性値を与えたラベルの活性値を、いかなる連想マトリクスを与えたとしても、初期活性値に一致するように操作します。";
inline constexpr const char* kLabel8 =
    "異なる連想メモリに存在する同じラベル名の活性値を一致させます。この処理には比較的計算時間がかかりますが、複数の連想メモリを読み込んで計算を行う概念ファジィ集合の場合には必須な処理となります。また、ホップフィールドネットワークを計算する場合にも、この機能を有効にする必要があります。";
// The 501 here and in the next text goes with kMaxShownIndex = 500 in the matrix view, which is a
// highest index: index 500 means 501 labels and is still shown, while index 501, or 502 labels,
// brings up the notice. The limit and both texts have to change together.
inline constexpr const char* kShowLargeMemories = "501 ラベルを超えても表示する";
inline constexpr const char* kShowLargeMemoriesLabel =
    "ラベルが 501 個を超える連想メモリも、「初期入力値と活性値の状態」と「連想マトリクスの状態」のタブに表示します。";

// The label list tab.
inline constexpr const char* kTabLabelTable = "ラベル一覧";
inline constexpr const char* kLabelFilterLabel = "ラベルの絞り込み:";
inline constexpr const char* kLabelTableMemoryHeading = "マトリクスの名前";
inline constexpr const char* kLabelTableSideHeading = "行/列";
// Same words as kRowFrameCaption and kColFrameCaption, but separate constants, so that the table
// can be reworded without touching those captions.
inline constexpr const char* kLabelTableRowSide = "行";
inline constexpr const char* kLabelTableColSide = "列";

// Recall until stable, in the settings dialog.
inline constexpr const char* kRecallSettings = "安定するまで推論";
// The colon is part of this text and of the other field labels here; a caller that adds its own
// would show two.
inline constexpr const char* kRecallPassLabel = "推論:";
inline constexpr const char* kRecallPassBidirectional = "両方向";
inline constexpr const char* kRecallPassHopfield = "ホップフィールド";
inline constexpr const char* kRecallEpsilonLabel = "安定とみなす変化:";
inline constexpr const char* kRecallMaxStepsLabel = "最大回数:";
// Beside the epsilon's box when its text is not a number of 0 or more, the box showing the
// value kept: "「abc」は 0 以上の数ではないため、値を変えませんでした。"
inline constexpr const char* kEpsilonInvalidBefore = "「";
// Closes the bracket that kEpsilonInvalidBefore opens, so the two pieces are used as a pair with
// the rejected text directly between them.
inline constexpr const char* kEpsilonInvalidAfter = "」は 0 以上の数ではないため、値を変えませんでした。";

// The settings dialog (ツール → 設定) and the 表示 menu of the docks.
inline constexpr const char* kMenuView = "表示(&V)";
inline constexpr const char* kMenuTools = "ツール(&T)";
inline constexpr const char* kMenuSettings = "設定(&S)...";
inline constexpr const char* kSettingsCaption = "設定";
inline constexpr const char* kSettingsDisplayGroup = "表示";
inline constexpr const char* kSettingsNetworkGroup = "ネットワーク";
inline constexpr const char* kSettingsClose = "閉じる";
// The tool tip of a dock's button: "「推論の経過」を表示する／隠す".
inline constexpr const char* kToggleDockBefore = "「";
inline constexpr const char* kToggleDockAfter = "」を表示する／隠す";

inline constexpr const char* kNetworkUntilStable = "ネットワーク要求も安定するまで推論";
inline constexpr const char* kAcceptOtherComputers = "他のコンピュータからの接続を受け付ける";
inline constexpr const char* kNetworkFrame = "ネットワーク設定";
inline constexpr const char* kLabel4 = "サーバーソケットポート番号";
// A string, not a number, so numeric use needs a conversion. The next text gives the same 8000 as
// the usual port and has to follow a change of this one.
inline constexpr const char* kDefaultServerPort = "8000";
inline constexpr const char* kLabel9 =
    "ネットワークから双方向連想メモリを操作するときに利用するソケット通信のサーバーソケットの接続受付ポート番号を指定します。通常は 8000番 を使います。";
inline constexpr const char* kEnableNetworkServer = "ネットワークから双方向連想メモリの操作を許可する";
inline constexpr const char* kLabel10 =
    "ネットワークからの双方向連想メモリの操作を有効にするには、このチェックボックスにチェックをつけてください。";
inline constexpr const char* kReceivedFrame = "受信データ";
inline constexpr const char* kSentFrame = "送信データ";
inline constexpr const char* kReplyEncodingLabel = "応答の文字コード";
// The note below begins with this same word to explain the choice, so the two are renamed
// together.
inline constexpr const char* kReplyEncodingAuto = "自動";
inline constexpr const char* kReplyEncodingCp932 = "Shift_JIS";
inline constexpr const char* kReplyEncodingUtf8 = "UTF-8";
// A request of ASCII characters alone has the same bytes in UTF-8 and in Shift_JIS, so it gives no
// hint of its encoding; the note tells the user that Shift_JIS is then the answer.
inline constexpr const char* kReplyEncodingNote =
    "自動: UTF-8 で日本語などを含む要求には UTF-8 で、ASCII だけの要求と Shift_JIS の要求には Shift_JIS で応答します。";
// The line that ends a long request or reply in its box: "…(残り N バイトは表示していません)".
inline constexpr const char* kPreviewLeftOutBefore = "…(残り ";
// The spaces at the inner ends of both pieces set off the number: 1200 gives "…(残り 1200
// バイトは表示していません)".
inline constexpr const char* kPreviewLeftOutAfter = " バイトは表示していません)";

inline constexpr const char* kVersionFrame = "バージョン情報";
// Followed by the version number (core/version.h).
inline constexpr const char* kLabel1Lead = "双方向連想メモリ BAM (Bidirectional Associative Memory) Version ";
inline constexpr const char* kLabel2 = "Qt 6 / C++20 による Linux 版";
inline constexpr const char* kLabel3 = "ソースと説明は同梱の README をご覧ください";

// The memory list of tab 0.
inline constexpr const char* kListNumberHeading = "番号";
inline constexpr const char* kListNameHeading = "マトリクスの名前";
inline constexpr const char* kListSizeHeading = "サイズ";
inline constexpr const char* kListPathHeading = "保存場所";
// A string rather than a char because the sign takes two bytes in UTF-8.
inline constexpr const char* kTimesSign = "×";  // U+00D7, in the size column and on tab 2

// Status messages of the tab changes.
inline constexpr const char* kTab0NoMemory =
    "連想メモリを開くには、「ファイル」から「連想メモリファイルを開く」を選択してください。";
inline constexpr const char* kTab0SelectMemory = "連想メモリを選択してください。";
inline constexpr const char* kLoadMemory = "連想メモリをロードしてください。";
inline constexpr const char* kTab1ClickLabel = "ラベルの名前をクリックして初期活性値を与えてください。";
inline constexpr const char* kMatrixSizeBefore = "連想マトリクスのサイズは";
// Follows kMatrixSizeBefore and the size with no spaces between: "連想マトリクスのサイズは3×4です。"
inline constexpr const char* kMatrixSizeAfter = "です。";
inline constexpr const char* kTab3Settings = "推論特性を設定してください。";
inline constexpr const char* kServerRunning = "ネットワークサーバーは起動しています。";
inline constexpr const char* kServerNotRunning = "ネットワークサーバーは起動していません。";
inline constexpr const char* kLabelCountBefore = "現在ロードしているラベルの個数は、";
inline constexpr const char* kLabelCountAfter = "個です。";

// The Qt dialogs.
inline constexpr const char* kDialogCaption = "双方向連想メモリ BAM";
inline constexpr const char* kProgressLabel = "読み込んでいます...";
inline constexpr const char* kProgressCancel = "キャンセル";
inline constexpr const char* kFolderType = "フォルダー";  // the kind of a folder in the file dialogs

// The tab of the recall run: its chart and the energy table.
inline constexpr const char* kTabRecall = "推論の経過";
// Quotes the command as the menu shows it, without its access key.
inline constexpr const char* kRecallNoRun = "「安定するまで推論」を行うと、ここに経過が表示されます。";
inline constexpr const char* kRecallStepAxis = "ステップ";
inline constexpr const char* kRecallActivityAxis = "活性値";
inline constexpr const char* kRecallEnergy = "エネルギー";
inline constexpr const char* kEnergyTotal = "合計";

// The concept graph: its tab, its controls and the saving of its picture.
inline constexpr const char* kTabConceptGraph = "概念グラフ";
inline constexpr const char* kMenuSaveConceptGraph = "概念グラフを保存(&G)";
// Qt file dialogs take the pattern from inside the brackets, so "(*.svg)" must stay as it is when
// the words before it change; the same holds for the PNG filter.
inline constexpr const char* kSvgPictureFilter = "SVG 画像 (*.svg)";
inline constexpr const char* kPngPictureFilter = "PNG 画像 (*.png)";
// Ends in one of the two suffixes that kConceptGraphBadFileType asks for, so the suggested name
// agrees with that message.
inline constexpr const char* kConceptGraphDefaultName = "概念グラフ.svg";
inline constexpr const char* kConceptGraphSaved = "概念グラフを保存しました。";
inline constexpr const char* kConceptGraphNodeCount = "表示するラベルの数:";
inline constexpr const char* kConceptGraphNeighbours = "結びつきの強いラベルも表示する";
inline constexpr const char* kConceptGraphThreshold = "表示する結合:";
// "上位 10 %": the strongest share of the weights among the shown labels.
inline constexpr const char* kConceptGraphThresholdBefore = "重みの上位 ";
inline constexpr const char* kConceptGraphThresholdAfter = " %";
// "ラベル 18 個（うち活性 12 個）  結合 25 本（|重み| ≥ 1.0000000）"
inline constexpr const char* kConceptGraphLabelsBefore = "ラベル ";
// This piece and the ones down to kConceptGraphEdgesNone follow the order of the finished line.
// The bracket opened here is closed by kConceptGraphLabelsAfter, so leaving out the active count
// means leaving out more than the number.
inline constexpr const char* kConceptGraphLabelsActiveBefore = " 個（うち活性 ";
inline constexpr const char* kConceptGraphLabelsAfter = " 個）";
inline constexpr const char* kConceptGraphEdgesBefore = "  結合 ";
inline constexpr const char* kConceptGraphEdgesThresholdBefore = " 本（|重み| ≥ ";
inline constexpr const char* kConceptGraphEdgesAfter = "）";
// The ending without a threshold: after kConceptGraphEdgesBefore and a count of 0 it gives "  結合 0
// 本". It opens no bracket, so kConceptGraphEdgesAfter must not follow it.
inline constexpr const char* kConceptGraphEdgesNone = " 本";
// A node's tool tip: the label, then "活性値 0.1234567  初期入力値 1.0000000".
inline constexpr const char* kConceptGraphActivity = "活性値 ";
// The two leading spaces part this from the activity value before it.
inline constexpr const char* kConceptGraphInitialInput = "  初期入力値 ";
inline constexpr const char* kConceptGraphProgress = "概念グラフを配置しています...";
// Ends in a colon and a space, ready for the detail to be appended.
inline constexpr const char* kConceptGraphSaveFailed = "概念グラフを保存できませんでした: ";
inline constexpr const char* kConceptGraphBadFileType = "概念グラフは .svg か .png の名前で保存してください: ";
inline constexpr const char* kConceptGraphTitle = "概念グラフ";
inline constexpr const char* kConceptGraphFit = "全体表示";
// Two adjacent literals that the compiler joins into one text; the wide space ending the first
// keeps the circle and line parts apart. The colours and sizes are described in prose only, so a
// change in how the graph is drawn has to be repeated here by hand.
inline constexpr const char* kConceptGraphLegend =
    "円: ラベル（赤は正、青は負の活性値、大きいほど |活性値| が大きい、黒い縁は初期入力あり）　"
    "線: 重み（赤は正、青は負、太いほど |重み| が大きい）";

}  // namespace bam::window_messages
