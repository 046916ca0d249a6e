/*
 * Holds the user-facing texts as constant strings and no logic. A text that ends in ": " is a lead
 * to which the caller appends a value, as RunQueryCommand appends the folder to kNoMemoryLoaded;
 * the others stand as whole sentences or fragments. The help texts also state defaults and
 * accepted words, and the error texts repeat the accepted words and ranges, so a change to a
 * flag's parsing has to be carried into both.
 */
#pragma once
// The texts of the command line and of the three ways of running: the help of every flag, what
// a bad flag says, and the lines written to standard error.
namespace bam::app_messages {

// Help: the program, then one text per flag.
inline constexpr const char* kDescription =
    "双方向連想メモリ BAM。フラグなしではウィンドウを開きます。フラグの後に並べた CSV ファイルとフォルダは、起動時の連想メモリに続けて開きます。";
inline constexpr const char* kUsage = "使い方: bam-workbench [フラグ]";
inline constexpr const char* kFlagsHeading = "フラグ:";
inline constexpr const char* kHelpHelp = "このヘルプを表示して終了します。";
inline constexpr const char* kHelpVersion = "バージョンを表示して終了します。";
inline constexpr const char* kHelpHeadless = "ウィンドウを開かずに、ネットワークサーバーとして動きます。";
// Each --query adds one line, and RunQueryCommand hands all of them to a single RunQuery call, so
// repeating the flag lengthens one request instead of sending several.
inline constexpr const char* kHelpQuery =
    "要求の一行（ラベル=値）。要求を一度だけ実行し、応答を表示して終了します。繰り返して複数行の要求にできます。";
inline constexpr const char* kHelpJson = "--query の応答を JSON で表示します。";
inline constexpr const char* kHelpLearn =
    "対のファイルから連想メモリを作成し、--output のファイルに保存して終了します。";
inline constexpr const char* kHelpOutput = "--learn で作成した連想メモリの保存先。";
// Both names must be ones that ParseSaveEncoding accepts: RunLearnCommand returns 1 without a
// message of its own when it does not know the name.
inline constexpr const char* kHelpEncoding = "--learn で保存するファイルの文字コード: utf-8（既定）か shift_jis。";
// The picture is drawn after the reply has been printed, so a failed save gives status 1 although
// the reply is already out.
inline constexpr const char* kHelpGraph =
    "--query の終わりの状態の概念グラフを画像ファイルに書きます（.svg か .png）。";
// Without this flag StartupFolderOf takes the folder "words" beside the executable.
inline constexpr const char* kHelpWords = "起動時に読み込む連想メモリのフォルダ。";
inline constexpr const char* kHelpAnswer = "サイズの確認への答え: yes か no（既定 no）。";
inline constexpr const char* kHelpFolderForm = "単語ファイルのフォルダの形: square か rectangular（既定 square）。";
inline constexpr const char* kHelpDiagonal = "正方行列の対角成分を +1 にするか: yes か no（既定 no）。";
inline constexpr const char* kHelpPort = "--headless のサーバーソケットポート番号（既定 8000）。";
inline constexpr const char* kHelpListen =
    "サーバーソケットを開くアドレス。0.0.0.0 か :: ですべてのアドレス（既定は 127.0.0.1 と ::1 だけ）。";
inline constexpr const char* kHelpReplyEncoding = "応答の文字コード: auto、shift_jis か utf-8（既定 auto）。";
inline constexpr const char* kHelpNoSigmoid = "シグモイド関数を使わず、±1 でカットオフします。";
inline constexpr const char* kHelpNoFilter = "強制安定フィルタを使いません。";
inline constexpr const char* kHelpNoRandom = "ランダム項を使いません。";
inline constexpr const char* kHelpNoLink = "同じラベル名を同一視しません。";
inline constexpr const char* kHelpHold = "初期活性値を維持します。";
inline constexpr const char* kHelpUntilStable = "要求ごとに、安定するまで推論します（既定は一回）。";
inline constexpr const char* kHelpEpsilon = "安定とみなす活性値の変化の上限。0 以上の数か inf（既定 1e-6）。";
inline constexpr const char* kHelpMaxSteps = "安定するまで推論するときの最大回数（既定 100）。";
inline constexpr const char* kHelpPass =
    "要求で行う推論: bidirectional（双方向、既定）か hopfield（ホップフィールド）。";

// Value names shown after a flag.
inline constexpr const char* kValueLabelValue = "ラベル=値";
inline constexpr const char* kValueFolder = "フォルダ";
inline constexpr const char* kValueFile = "ファイル";
inline constexpr const char* kValuePairFile = "対のファイル";
inline constexpr const char* kValueAddress = "アドレス";

// A bad command line: "bam-workbench: <what>", the usage line, then where to read more.
inline constexpr const char* kSeeHelp = "詳しくは bam-workbench --help を見てください。";
// This lead and the next two end in a separator, so the offending text can follow directly; the
// texts from kBadQueryPiece to kBadGraphName have none.
inline constexpr const char* kUnknownFlag = "不明なフラグです: ";
inline constexpr const char* kMissingValue = "値がありません: ";
inline constexpr const char* kNoSuchPath = "ファイルもフォルダもありません: ";
// "a=1" has this form; "a" and "a=1=2" do not.
inline constexpr const char* kBadQueryPiece = "ラベル=値 の形で = を一つだけ含めてください";
inline constexpr const char* kNoSuchFolder = "フォルダがありません";
inline constexpr const char* kBadYesNo = "yes か no を指定してください";
inline constexpr const char* kBadFolderForm = "square か rectangular を指定してください";
inline constexpr const char* kBadPort = "1 から 65535 の番号を指定してください";
inline constexpr const char* kBadListenAddress = "IPv4 か IPv6 のアドレスを指定してください";
inline constexpr const char* kBadReplyEncoding = "auto、shift_jis か utf-8 を指定してください";
inline constexpr const char* kBadSaveEncoding = "utf-8 か shift_jis を指定してください";
inline constexpr const char* kBadEpsilon = "0 以上の数か inf を指定してください";
inline constexpr const char* kBadMaxSteps = "1 から 32767 の回数を指定してください";
inline constexpr const char* kBadPass = "bidirectional か hopfield を指定してください";
inline constexpr const char* kBadGraphName = ".svg か .png で終わるファイル名を指定してください";
inline constexpr const char* kHeadlessAndQuery = "--headless と --query は同時に使えません。";
inline constexpr const char* kOneMode = "--headless、--query と --learn は一つだけ使えます。";
// RunLearnCommand passes the output path on as it is and has no default name to fall back on.
inline constexpr const char* kLearnNeedsOutput = "--learn には --output が必要です。";
inline constexpr const char* kOutputNeedsLearn = "--output は --learn と一緒に使います。";
// The flag only chooses between FormatJsonReply and FormatPlainReply in RunQueryCommand.
inline constexpr const char* kJsonNeedsQuery = "--json は --query と一緒に使います。";
inline constexpr const char* kGraphNeedsQuery = "--graph は --query と一緒に使います。";

// The ways of running.
inline constexpr const char* kNoDisplay =
    "ディスプレイがないため、ウィンドウを開けません。ウィンドウなしで使うには --headless か --query を指定してください。";
// A notice, not a failure: RunQueryCommand writes it when neither the folder nor the command
// line's paths gave a memory, then still prints the reply, and the status is unaffected.
inline constexpr const char* kNoMemoryLoaded = "連想メモリを一つも読み込めませんでした: ";
inline constexpr const char* kNoSignals = "シグナルを受け付けられません。";
// The count goes between the two halves: 3 gives "現在ロードしているラベルの個数は、3個です。".
inline constexpr const char* kLoadedLabelsLead = "現在ロードしているラベルの個数は、";
inline constexpr const char* kLoadedLabelsTail = "個です。";

}  // namespace bam::app_messages
