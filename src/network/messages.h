#pragma once
// The texts the network layer shows: the server's status messages and its one error message.
namespace bam::network_messages {
inline constexpr const char* kServerOpened = "サーバーソケットを開きました。";
inline constexpr const char* kServerOpenFailed = "サーバーソケットを開くときにエラーが発生しました。";
inline constexpr const char* kServerClosed = "サーバーソケットを閉じました。";
inline constexpr const char* kConnectionAccepted = "接続を受け付けました。";
inline constexpr const char* kDisconnected = "切断しました。";
inline constexpr const char* kPortInUse = "サーバーソケットで利用するポートは既に利用されています。";
// After the status of opening: where the server listens.
inline constexpr const char* kListeningLead = "待ち受けアドレス: ";
inline constexpr const char* kListeningPort = " ポート ";
inline constexpr const char* kEveryAddress = "すべてのアドレス";
}  // namespace bam::network_messages
