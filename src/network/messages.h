#pragma once
// The texts the network layer shows: the server's status messages and its one error message.
namespace bam::network_messages {
inline constexpr const char* kServerOpened = "サーバーソケットを開きました。";
inline constexpr const char* kServerOpenFailed = "サーバーソケットを開くときにエラーが発生しました。";
inline constexpr const char* kServerClosed = "サーバーソケットを閉じました。";
inline constexpr const char* kConnectionAccepted = "接続を受け付けました。";
inline constexpr const char* kDisconnected = "切断しました。";
inline constexpr const char* kPortInUse = "サーバーソケットで利用するポートは既に利用されています。";
}  // namespace bam::network_messages
